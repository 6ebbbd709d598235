// Shift-JIS characters in byte strings: which bytes make one character, and
// stepping over one. A lead byte (0x81-0x9F, 0xE0-0xFC) and the byte after it
// form one double-byte character; every other byte is a character by itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC).
constexpr bool is_sjis_lead(std::uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
// True for a byte that can follow a lead byte (0x40-0x7E, 0x80-0xFC).
constexpr bool is_sjis_trail(std::uint8_t byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Which byte completes a double-byte character behind a lead byte.
enum class SjisTrail {
    // Whatever byte follows: the rule of the command line, file names and
    // menus, where the two bytes of a character always stay together.
    any_byte,
    // Only a byte that can trail: the console's rule, so that a stray lead byte
    // never swallows the line feed or the letter behind it.
    valid_only,
};

// True when a lead byte followed by next makes one character under the rule.
bool completes_sjis_pair(std::uint8_t lead, std::uint8_t next, SjisTrail rule);

// The position after the character that starts at text[at] (at < text.size()):
// at + 2 for a lead byte whose next byte completes it under the rule, else
// at + 1. A lead byte at the end of text stands alone.
std::size_t sjis_step(std::string_view text, std::size_t at, SjisTrail rule);

// The position in a zero-ended string after count characters (at most up to
// its end); the byte after a lead byte belongs to it, whatever it is.
const char* sjis_skip(const char* text, int count);
