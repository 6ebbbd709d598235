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
// Appends a double-byte character (a pair that does not decode shows as the
// geta mark); false when the terminal may give it a width other than two columns.
bool append_pair_character(std::string& out, TerminalEncoding encoding, std::uint8_t lead, std::uint8_t trail);
