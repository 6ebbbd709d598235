// Running a command line in place of the command interpreter: the line is split
// into words (platform/word_splitter.hpp), a "> file" is carried out, and the
// program is started directly, never through a shell.
#pragma once
#include <span>
#include <string_view>

// Runs line and waits for it. The file after '>' is made first, even when the
// program then cannot be found: whatever stood at its name (a file, a link) is
// removed, never followed or written through, and a new file is created. A line that cannot be split, or a
// program that cannot be found, gives one line on standard error and -1; else the
// result is run_program's. With directory not null, the program runs in that
// directory, and a relative file after '>' lies there.
int run_command_line(std::string_view line, const char* directory = nullptr);

// Runs words as the interpreter runs a line already split into them, with
// standard output sent to output_file when it is not null: the file is made
// first, as for a line, and a program that cannot be found gives one line on
// standard error and -1. With directory not null, the program runs there.
int run_command_words(std::span<const std::string_view> words, const char* output_file,
                      const char* directory = nullptr);
