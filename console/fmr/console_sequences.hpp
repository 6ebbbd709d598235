// The byte stream a program sends to the console, as the FMR console reads it:
// the few escape sequences the system uses, line feed and carriage return, and
// Shift-JIS lead bytes paired with their trail bytes. One byte in, one event out.
#pragma once
#include <array>
#include <cstdint>

enum class ConsoleAction : std::uint8_t {
    none,             // nothing to show (inside a sequence, or a dropped one)
    show_byte,        // a one-column character: first
    show_lead,        // a Shift-JIS lead byte, shown alone until its trail byte comes
    complete_pair,    // the trail byte (second) of the lead byte shown just before
    show_control,     // a control byte with no meaning here: one placeholder column
    line_feed,        // down one row, same column
    carriage_return,  // to column 1
    clear_screen,     // erase everything and home the cursor
    wrap_off,
    wrap_on,
    cursor_hide,
    cursor_show,
    set_attribute,    // select graphic rendition: value is 0, 7, 31, 36 or 37
};

struct ConsoleEvent {
    ConsoleAction action = ConsoleAction::none;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    int value = 0;
};

// Longest parameter text of an escape sequence that is kept; longer ones are dropped.
inline constexpr int sequence_capacity_bytes = 8;

struct SequenceParser {
    enum class State : std::uint8_t {
        text, after_lead, after_escape, in_sequence, skipping, in_string, after_intermediate
    } state = State::text;
    std::uint8_t lead = 0;
    int length = 0;
    std::array<char, sequence_capacity_bytes> parameters{};
};

// Reads one byte of the stream.
ConsoleEvent feed_console_byte(SequenceParser& parser, std::uint8_t byte);
// Reads one byte of a text to show: it never starts a sequence nor moves the
// cursor; a control byte (ESC, DEL and the other C0 bytes) is one placeholder column.
ConsoleEvent feed_text_byte(SequenceParser& parser, std::uint8_t byte);
