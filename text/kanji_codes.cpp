/*
 * Folds a Shift-JIS code back into its JIS row and cell.
 */
#include "text/kanji_codes.hpp"

std::uint16_t sjis_to_jis(std::uint16_t sjis)
{
    std::uint16_t lead = sjis >> 8;
    std::uint16_t trail = sjis & 0xFF;
    if (lead <= 0x80)
        return sjis;
    if (lead < 0xA0)
        lead -= 0x70;
    else if (lead < 0xF0)
        lead -= 0xB0;
    if (trail >= 0x80)
        --trail;
    // Each lead covers two rows: 0x889F reaches here as 0x18 and 0x9E, giving 0x3021.
    lead *= 2;
    if (trail >= 0x9E)
        trail -= 0x5E;
    else
        --lead;
    return static_cast<std::uint16_t>((lead << 8) | static_cast<std::uint16_t>(trail - 0x1F));
}
