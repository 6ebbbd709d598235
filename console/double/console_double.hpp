// The viewer's tests put this console in place of the terminal: the same screen
// model, keys from a script, and child programs that only record their arguments.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "console/fmr/key_codes.hpp"
#include "console/fmr/screen_model.hpp"

struct ChildCall {
    std::vector<std::string> arguments;
    std::string directory;                 // where it was started; empty: the program's own
    std::vector<std::string> screen_rows;  // the screen as the child found it
};

// In a script of keys: the keys behind it arrive only when the program waits
// for a key and none is waiting, so a flush of the keys waiting before it
// leaves them. Without it, every key is typed ahead, waiting from the start.
// Its lowest bits are set: no key read gives it.
inline constexpr KeyCode keys_arrive_later = 0xFFFF;

// A blank screen of rows by columns and the keys to give, in order; when they
// run out, ESC.
void start_console_double(int rows, int columns, std::vector<KeyCode> keys);
// The same with the characters the keys type.
void start_console_double_typed(int rows, int columns, std::vector<TypedKey> keys);
// The keys as keys that type no character.
std::vector<TypedKey> keys_typing_nothing(const std::vector<KeyCode>& keys);
// Keys that type UTF-8 text, one a character, their codes unmapped.
std::vector<TypedKey> typed_text(std::string_view text);
const ScreenModel& console_double_screen();
// The bytes that screen row shows (lone bytes blank), trailing blanks dropped.
std::string screen_row(int row);
// Every row of the screen, as screen_row gives them.
std::vector<std::string> screen_rows();
// For each key read: the bytes written and the rectangle moves made after the
// key before it (the first entry counts the start-up).
const std::vector<std::size_t>& bytes_between_keys();
const std::vector<int>& scrolls_between_keys();
bool screen_taken();
// The screen as it stood each time a key was read, in order.
const std::vector<std::vector<std::string>>& screens_at_keys();
// The child programs started, in order.
const std::vector<ChildCall>& child_calls();
// Queues a new screen size: the next key_screen_changed among the keys finds
// the screen blank at that size, as a terminal resized would leave it.
void screen_changes_to(int rows, int columns);
// What the next child writes on the screen while it runs (at row, column);
// start_console_double keeps it.
void child_writes(int row, int column, std::string text);
