// The controlling terminal: opening it, its size, its input modes, reading and
// writing bytes, and putting it back as the user had it.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// Puts back the terminal's scroll region, inside save and restore cursor (the
// reset homes the cursor), then attributes off, line wrap on, cursor shown, and
// the terminal's own character set in place of the line-drawing one.
inline constexpr std::string_view terminal_restore_sequence =
    "\x1b" "7\x1b[r\x1b" "8\x1b[0m\x1b[?7h\x1b[?25h\x1b(B";

struct TerminalSize {
    int rows = 0;
    int columns = 0;
};

// Opens /dev/tty and saves its settings. False when there is no terminal.
bool open_terminal();
bool have_terminal();
// The terminal's rows and columns; 0 by 0 without a terminal.
TerminalSize terminal_size();
// Raw input (no echo, no line buffering, no signals from keys), or the user's
// own settings. Output post-processing stays as the user has it.
void set_raw_input(bool raw);
// Whether the user's settings make a line feed written also return the cursor
// to the row's start.
bool line_feed_returns();
// Writes all the bytes.
void write_terminal(std::string_view bytes);
// Reads what is there, waiting at most timeout_ms (-1: as long as it takes).
// The number of bytes read; 0 when the time ran out; -1 when interrupted by a
// signal; -2 when the terminal has gone (hang-up, end of input, an error).
int read_terminal(std::span<std::uint8_t> buffer, int timeout_ms);
// Waits until the terminal has bytes to read (true; also when a signal came
// meanwhile or the terminal has gone) or descriptor has (false).
bool wait_for_terminal_or(int descriptor);
// Makes this program's process group the terminal's foreground one again, when
// a child with a group of its own (a shell with job control) ended without
// giving it back; from then on the terminal never stops this program for
// writing or setting it (SIGTTOU ignored). Async-signal-safe.
void take_terminal_foreground();
// Makes restore_terminal leave the cursor at the start of the last row, cleared.
void end_on_clean_last_row();
// Puts back the scroll region, the attributes, the line wrap, the cursor and the
// user's settings. Safe to call more than once, and from a signal handler: it
// makes only async-signal-safe calls.
void restore_terminal();
