#include "text/kanji_codes.hpp"

#include <algorithm>
#include <cstring>

bool is_sjis_lead(std::uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool is_sjis_trail(std::uint8_t byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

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
    lead *= 2;
    if (trail >= 0x9E)
        trail -= 0x5E;
    else
        --lead;
    return static_cast<std::uint16_t>((lead << 8) | static_cast<std::uint16_t>(trail - 0x1F));
}

const char* sjis_skip(const char* text, int count)
{
    for (int step = 0; step < count && *text != '\0'; ++step) {
        const bool lead = is_sjis_lead(static_cast<std::uint8_t>(*text));
        ++text;
        if (lead && *text != '\0')
            ++text;
    }
    return text;
}

void cut_extension(char* name)
{
    char* dot = std::strrchr(name, '.');
    if (dot != nullptr)
        *dot = '\0';
}

void copy_run(const std::uint8_t* source, std::uint8_t* destination, std::size_t offset, std::size_t length)
{
    // From the last byte down to the first; callers never pass overlapping runs.
    std::copy_backward(source + offset, source + offset + length, destination + length);
}
