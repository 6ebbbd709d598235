// Splitting a command line into a program's words, as the command interpreter
// and the programs' start-up code did: words are separated by blanks and tabs;
// "...", '...' and `...` quote (the quotes are dropped, blanks inside stay); '^'
// outside single quotes takes the next character literally, "^n" gives a line
// feed and "^t" a tab; the two bytes of a Shift-JIS character stay together. A
// '>' that is neither quoted nor escaped sends standard output to the file named
// by the word after it.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

// A command line's text, in bytes. The words never take more bytes than the line.
inline constexpr std::size_t command_line_capacity_bytes = 4096;
// The most words one command line may give.
inline constexpr std::size_t command_word_capacity = 999;

enum class SplitOutcome {
    split,
    illegal_escape,     // a '^' at the very end
    unmatched_quote,    // a quote left open
    too_many_words,
    too_long,           // more bytes than command_line_capacity_bytes
    missing_output_file // a '>' with no word after it, or a second '>'
};

// The words point into bytes, so a CommandWords is never copied.
struct CommandWords {
    CommandWords() = default;
    CommandWords(const CommandWords&) = delete;
    CommandWords& operator=(const CommandWords&) = delete;

    std::array<char, command_line_capacity_bytes> bytes{};
    std::array<std::string_view, command_word_capacity> words{};
    std::size_t word_count = 0;
    bool output_redirected = false;
    std::string_view output_file{};
};

// Splits line into words; words is valid only when the outcome is split.
SplitOutcome split_command_line(std::string_view line, CommandWords& words);
