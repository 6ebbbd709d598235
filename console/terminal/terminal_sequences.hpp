// The renderer's own control sequences: cursor moves, attributes and modes,
// each composed only when the terminal is not known to be in that state already.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "console/terminal/screen_renderer.hpp"

// Appends ESC [ number final_byte.
void append_sequence(std::string& out, int number, char final_byte);
// Appends the decimal digits of number.
void append_number(std::string& out, int number);
// The length of the escape sequence at text[at] in what the renderer composed:
// ESC [ ... final, ESC ( and the set it selects, or ESC and one byte.
std::size_t escape_sequence_length(std::string_view text, std::size_t at);
// Moves the terminal's cursor to row, column (1-based).
void compose_cursor_move(TerminalRenderer& renderer, int row, int column);
// Sets the attributes: foreground 0 (the terminal's own) or a colour, reverse or not.
void compose_attributes(TerminalRenderer& renderer, std::uint8_t foreground, bool reverse);
// Sets a mode to wanted with its on or its off sequence.
void compose_mode(TerminalRenderer& renderer, KnownFlag& known, bool wanted, std::string_view on, std::string_view off);
