// The viewer's screen and keyboard: bytes and control sequences to the console,
// the cursor, the screen size, rectangle moves, keys, and the child programs
// that take the console over. All of it goes through the console seam.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "console/fmr/key_codes.hpp"
#include "console/fmr/screen_model.hpp"

// Opens the console: the terminal, the signals that must put it back.
void open_screen();
// Writes one byte at the cursor; the console interprets control sequences and
// double-byte characters.
void put_char(std::uint8_t c);
// Writes a byte of a double-byte character cut at a window's edge: the console
// shows it as one blank column.
void put_cut_byte(std::uint8_t c);
// Writes a zero-ended byte string through put_char.
void put_text(const char* text);
// The same for the bytes of text.
void put_bytes(std::string_view text);
// Writes a zero-ended byte string of the text shown: none of its bytes acts as
// a control; a control byte shows as one placeholder column.
void put_shown_text(const char* text);
// The same for every byte of text, a zero byte too.
void put_shown_bytes(std::string_view text);
// Places the cursor (1-based).
void locate(int row, int column);
void clear_screen();
void wrap_off();
void wrap_on();
void view_mode_on();
void view_mode_off();
// Sets the screen for viewing: wrap off, then view mode on.
void take_screen();
// Makes every way out, a signal's too, leave the cursor on the last row, cleared.
void leave_clean_last_row();
// Gives the screen back for console work: wrap on, then view mode off.
void release_screen();
// Selects graphic rendition n: 36 cyan, 7 reverse video, 37 white, 0 all off.
void set_attribute(int n);
// True when the console can be a full screen; else one line on standard error
// says why (no terminal, or the TERM that takes no full screen).
bool console_takes_full_screen();
// Stores the console's rows and columns into view_state.
void get_screen_size();
// Moves the contents of the rectangle from top, left to bottom, right: up or
// down by amount lines, right or left by amount columns.
void scroll_region(ScrollDirection direction, std::uint16_t amount, std::uint8_t top, std::uint8_t left,
                   std::uint8_t bottom, std::uint8_t right);
// Clears the keyboard buffer.
void flush_keys();
// True when a key can be read without waiting.
bool key_waiting();
// Shows what was drawn and waits until a key can be read (true) or descriptor
// has bytes to read (false).
bool wait_for_key_or_input(int descriptor);
// Waits for a key; its code has its two lowest bits cleared.
KeyCode read_key();
// The same, with the character the key types in the terminal's encoding.
TypedKey read_typed_key();
// Starts arguments[0] as a child program and waits for it (the screen released
// first by the caller), in directory when that is not null; the child's end
// code, -1 when it could not be started.
int run_child(std::span<const std::string_view> arguments, const char* directory = nullptr);
