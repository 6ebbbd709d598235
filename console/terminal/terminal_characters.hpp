// One character of the programs' Shift-JIS text as the terminal's encoding
// writes it. Nothing of the text ever becomes a control character: what the
// encoding cannot show is the placeholder.
#pragma once
#include <cstdint>
#include <string>

#include "platform/terminal_encoding.hpp"

// Appends a one-column character: printable ASCII, or half-width katakana where
// the encoding has it.
void append_single_character(std::string& out, TerminalEncoding encoding, std::uint8_t byte);
// Appends a double-byte character in two columns (a pair that does not decode
// shows as the geta mark). An East Asian ambiguous character, which the
// terminal draws ambiguous_columns wide, is followed on a terminal that draws
// it in one column by its fill: the horizontal stroke of a ruled line that
// joins to the right, else a blank. False when the terminal may give the
// character a width other than two columns.
bool append_pair_character(std::string& out, TerminalEncoding encoding, std::uint8_t lead, std::uint8_t trail,
                           int ambiguous_columns);
