/*
 * Walks Shift-JIS text forward; each step relies on starting at a character's first byte, since
 * trail values overlap lead values.
 */
#include "text/sjis_characters.hpp"


bool completes_sjis_pair(std::uint8_t lead, std::uint8_t next, SjisTrail rule)
{
    return is_sjis_lead(lead) && (rule == SjisTrail::any_byte || is_sjis_trail(next));
}

std::size_t sjis_step(std::string_view text, std::size_t at, SjisTrail rule)
{
    const bool pair = at + 1 < text.size() &&
                      completes_sjis_pair(static_cast<std::uint8_t>(text[at]), static_cast<std::uint8_t>(text[at + 1]), rule);
    return at + (pair ? 2 : 1);
}

const char* sjis_skip(const char* text, int count)
{
    const std::string_view rest(text);
    std::size_t at = 0;
    // The view ends before the zero byte, so a lead byte just ahead of it steps by one.
    for (int step = 0; step < count && at < rest.size(); ++step)
        at = sjis_step(rest, at, SjisTrail::any_byte);
    return text + at;
}
