// The console seam: the FMR console and keyboard as the viewer and mbatwin use
// them, and the child programs that take the console over. It speaks only of
// the original machine's console (console/fmr/). Two libraries implement it:
// tesk_console on the controlling terminal (console/terminal/), and the tests'
// double over the screen model alone (console/double/); every program names
// the one it links.
// On the terminal: while a program has taken the screen, what it writes feeds
// the screen model and only the renderer's own bytes reach the terminal; while
// the screen is released, what it writes goes straight to the terminal at its
// own cursor, as a plain console.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "console/fmr/key_codes.hpp"
#include "console/fmr/screen_model.hpp"

struct ConsoleSize {
    int rows = 0;
    int columns = 0;
};

// Opens the controlling terminal and catches the signals that must put it back.
// Without a terminal the size is 0 by 0; then, and on a terminal that tells no
// size, what is written goes to standard error.
void open_console();
// The screen's rows and columns, clipped to the screen model's capacities.
ConsoleSize console_size();
// What keeps the console from being a full screen: no terminal, or one whose
// TERM is unset, empty or "dumb" (it takes none of the screen's sequences).
enum class ConsoleLack : std::uint8_t { none, no_terminal, dumb_terminal };
struct ConsoleFitness {
    ConsoleLack lack = ConsoleLack::none;
    std::string_view terminal_type;  // TERM as it stands, empty when unset
};
ConsoleFitness console_fitness();
void console_put_byte(std::uint8_t byte);
// Writes a byte of a text: it never acts as a control; a control byte of the
// text shows as one placeholder column.
void console_put_text_byte(std::uint8_t byte);
// Writes a byte of a double-byte character cut at a window's edge: one blank column.
void console_put_cut_byte(std::uint8_t byte);
void console_locate(int row, int column);
void console_scroll(ScrollDirection direction, int amount, const ScreenRectangle& area);
// Takes the screen: raw input; what the terminal shows is not known any more, so
// what is drawn next is sent in full, and the cells nothing draws keep their contents.
void console_take_screen();
// Shows what was drawn, then gives the terminal back for a child or the end:
// scroll region reset, attributes off, wrap on, cursor shown, the user's settings.
void console_release_screen();
// Drops every key already waiting, whole.
void console_flush_keys();
// While the screen is taken: shows what was drawn, and false when no key has
// been typed. Otherwise true (a key read would not wait on a screen of ours).
bool console_key_waiting();
// While the screen is taken: shows what was drawn and waits until a key has
// been typed (true) or descriptor has bytes to read (false). Otherwise false
// at once: the read may wait.
bool console_wait_for_key_or_input(int descriptor);
// Shows what was drawn and waits for a key (raw input while it waits).
KeyCode console_read_key();
// The same, with the character the key types, for text typed in.
TypedKey console_read_typed_key();
// Starts arguments[0] as a child program on the released console and waits for
// it, in directory when that is not null; the result is run_program's.
int console_run_program(std::span<const std::string_view> arguments, const char* directory = nullptr);
// Makes every way out of the program, a signal's too, leave the cursor at the
// start of the terminal's last row, cleared.
void console_end_on_clean_last_row();
// Puts the terminal back as it was. Every way out of a program calls it.
void close_console();
