/*
 * Passes the viewer's drawing, cursor, key and child-program requests on to the console functions.
 * Control sequences are written as ordinary bytes through put_text and put_char, while text to be
 * shown goes byte by byte through console_put_text_byte, so an ESC in it starts no sequence.
 * take_screen and release_screen are a pair around full-screen work. The screen size is kept in
 * view_state, where the drawing code reads it.
 */
#include "viewer/screen_access.hpp"

#include <array>
#include <cstdio>

#include "console/console_screen.hpp"
#include "messages/teskv_messages.hpp"
#include "platform/console_text.hpp"
#include "viewer/view_state.hpp"

void open_screen()
{
    open_console();
}

void put_char(std::uint8_t c)
{
    console_put_byte(c);
}

void put_cut_byte(std::uint8_t c)
{
    console_put_cut_byte(c);
}

void put_text(const char* text)
{
    for (; *text != '\0'; ++text)
        put_char(static_cast<std::uint8_t>(*text));
}

void put_bytes(std::string_view text)
{
    for (const char byte : text)
        put_char(static_cast<std::uint8_t>(byte));
}

void put_shown_text(const char* text)
{
    for (; *text != '\0'; ++text)
        console_put_text_byte(static_cast<std::uint8_t>(*text));
}

void put_shown_bytes(std::string_view text)
{
    for (const char byte : text)
        console_put_text_byte(static_cast<std::uint8_t>(byte));
}

void locate(int row, int column)
{
    console_locate(row, column);
}

void clear_screen()
{
    put_text("\x1b[2J");
}

void wrap_off()
{
    // draw_plain_row fills a row to its last column, the bottom row too; with wrap on, a further
    // byte there could scroll the screen.
    put_text("\x1b[?7l");
}

void wrap_on()
{
    put_text("\x1b[?7h");
}

void view_mode_on()
{
    put_text("\x1b[1v");
}

void view_mode_off()
{
    put_text("\x1b[0v");
}

void take_screen()
{
    // The console takes the screen before the two modes are set; release_screen undoes the modes
    // first and gives the screen up last.
    console_take_screen();
    wrap_off();
    view_mode_on();
}

void leave_clean_last_row()
{
    console_end_on_clean_last_row();
}

void release_screen()
{
    wrap_on();
    view_mode_off();
    console_release_screen();
}

void set_attribute(int n)
{
    // The longest int has 11 characters, so ESC, '[', the number, 'm' and the zero byte need at
    // most 15; n = 7 gives ESC[7m.
    std::array<char, 16> sequence{};
    std::snprintf(sequence.data(), sequence.size(), "\x1b[%dm", n);
    put_text(sequence.data());
}

bool console_takes_full_screen()
{
    const ConsoleFitness fitness = console_fitness();
    switch (fitness.lack) {
    case ConsoleLack::none: return true;
    case ConsoleLack::no_terminal: put_console_text(ConsoleStream::error, teskv_message::no_terminal); break;
    case ConsoleLack::dumb_terminal:
        put_console_format(ConsoleStream::error, teskv_message::dumb_terminal_format, fitness.terminal_type);
        break;
    }
    return false;
}

void get_screen_size()
{
    const ConsoleSize size = console_size();
    // A snapshot in 16 bits: a later resize shows here only after another call.
    view_state.screen_rows = static_cast<std::uint16_t>(size.rows);
    view_state.screen_columns = static_cast<std::uint16_t>(size.columns);
}

void scroll_region(ScrollDirection direction, std::uint16_t amount, std::uint8_t top, std::uint8_t left,
                   std::uint8_t bottom, std::uint8_t right)
{
    console_scroll(direction, amount, {top, left, bottom, right});
}

void flush_keys()
{
    console_flush_keys();
}

bool key_waiting()
{
    return console_key_waiting();
}

bool wait_for_key_or_input(int descriptor)
{
    return console_wait_for_key_or_input(descriptor);
}

KeyCode read_key()
{
    return console_read_key() & key_read_mask;
}

TypedKey read_typed_key()
{
    TypedKey key = console_read_typed_key();
    // Only the code is masked; the typed text keeps all its bits, since sjis_of_typed converts it
    // for the search pattern.
    key.code &= key_read_mask;
    return key;
}

int run_child(std::span<const std::string_view> arguments, const char* directory)
{
    return console_run_program(arguments, directory);
}
