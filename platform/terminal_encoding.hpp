// The terminal's encoding, decided once, from the locale, when a program starts:
// a UTF-8 terminal is given the programs' Shift-JIS text converted, a Shift-JIS
// one the bytes as they stand, any other ASCII alone.
#pragma once
#include <cstdint>

enum class TerminalEncoding : std::uint8_t { utf8, shift_jis, ascii };

// Takes the locale from the environment and decides the encoding by its
// character set.
void decide_terminal_encoding();
// The encoding decided; ascii before it is decided.
TerminalEncoding terminal_encoding();
