// Kanji codes: JIS X 0208 codes and Shift-JIS codes, one into the other.
#pragma once
#include <cstdint>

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
