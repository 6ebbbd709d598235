// The terminal's encoding, decided once, from the locale, when a program starts:
// a UTF-8 terminal is given the programs' Shift-JIS text converted, a Shift-JIS
// one the bytes as they stand. On any other the viewer's screen shows ASCII
// alone (a placeholder for each other character), and messages go out as their
// bytes stand.
#pragma once
#include <cstdint>

enum class TerminalEncoding : std::uint8_t { utf8, shift_jis, ascii };

// Takes the locale's character set and its language of messages from the
// environment (the system's reasons, strerror, are worded in that language)
// and decides the encoding by the character set.
void decide_terminal_encoding();
// The encoding decided; ascii before it is decided.
TerminalEncoding terminal_encoding();
