// Kanji-code helpers: JIS X 0208 and Shift-JIS codes, stepping over Shift-JIS
// characters, cutting a file name's extension, copying byte runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC).
bool is_sjis_lead(std::uint8_t byte);
// True for a byte that can follow a lead byte (0x40-0x7E, 0x80-0xFC).
bool is_sjis_trail(std::uint8_t byte);
// Codes outside the JIS range are not rejected: they go through the same
// arithmetic, taken to 16 bits. Constant, so that tables can be built from it.
constexpr std::uint16_t jis_to_sjis(std::uint16_t jis)
{
    if (jis == 0x2121)
        return 0x8140;
    const std::uint16_t row = jis >> 8;
    std::uint16_t trail = (jis & 0xFF) + 0x1F;
    std::uint16_t half = 0;
    if (row & 1) {
        half = row / 2;
    } else {
        half = static_cast<std::uint16_t>(row / 2 - 1);
        trail += 0x5E;
    }
    if (trail >= 0x7F)
        ++trail;
    // Unsigned on purpose: for row 0 the half row wraps and the lead comes out 0xB0.
    const std::uint16_t lead = half < 0x2F ? half + 0x71 : half + 0xB1;
    return static_cast<std::uint16_t>((lead << 8) | trail);
}
std::uint16_t sjis_to_jis(std::uint16_t sjis);
// The position in a zero-ended string after count characters (at most up to its end).
const char* sjis_skip(const char* text, int count);
// Ends the name before its last '.', wherever that stands; a name without '.' stays whole.
void cut_extension(char* name);
// Copies length bytes from source + offset to the start of destination.
void copy_run(const std::uint8_t* source, std::uint8_t* destination, std::size_t offset, std::size_t length);
