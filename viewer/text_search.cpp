#include "viewer/text_search.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/sjis_characters.hpp"
#include "viewer/text_lines.hpp"

namespace {

// A backward search looks at this many lines at a time, the last ones first.
constexpr std::int64_t backward_step_lines = 4096;

// The full-width Latin capitals Ａ to Ｚ are 82 60 to 82 79, their small
// letters 82 81 to 82 9A.
constexpr std::uint8_t full_width_lead = 0x82;
constexpr std::uint8_t full_width_capital_first = 0x60;
constexpr std::uint8_t full_width_capital_last = 0x79;
constexpr std::uint8_t full_width_case_step = 0x21;

bool is_ascii_capital(std::uint8_t byte)
{
    return byte >= 'A' && byte <= 'Z';
}

bool is_full_width_capital(std::uint8_t lead, std::uint8_t trail)
{
    return lead == full_width_lead && trail >= full_width_capital_first && trail <= full_width_capital_last;
}

// One character of text (its bytes at from, one or two), in small letters
// when it is an ASCII or full-width Latin capital.
struct FoldedCharacter {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::size_t length = 0;
};

FoldedCharacter folded_character(std::string_view text, std::size_t from)
{
    const std::size_t next = sjis_step(text, from, SjisTrail::valid_only);
    FoldedCharacter character{static_cast<std::uint8_t>(text[from]), 0, next - from};
    if (character.length == 2)
        character.second = static_cast<std::uint8_t>(text[from + 1]);
    if (character.length == 1 && is_ascii_capital(character.first))
        character.first = static_cast<std::uint8_t>(character.first + ('a' - 'A'));
    if (character.length == 2 && is_full_width_capital(character.first, character.second))
        character.second = static_cast<std::uint8_t>(character.second + full_width_case_step);
    return character;
}

bool is_full_width_small(std::uint8_t lead, std::uint8_t trail)
{
    return lead == full_width_lead && trail >= full_width_capital_first + full_width_case_step &&
           trail <= full_width_capital_last + full_width_case_step;
}

// Where the first small letter (ASCII or full-width) of pattern starts; its
// length when it has none.
std::size_t first_small_letter(std::string_view pattern)
{
    std::size_t at = 0;
    for (; at < pattern.size(); at = sjis_step(pattern, at, SjisTrail::valid_only)) {
        const auto first = static_cast<std::uint8_t>(pattern[at]);
        if (first >= 'a' && first <= 'z')
            break;
        if (at + 1 < pattern.size() && is_full_width_small(first, static_cast<std::uint8_t>(pattern[at + 1])))
            break;
    }
    return at;
}

// Whether the pattern (in small letters) stands at bytes[at] in either case,
// character by character.
bool matches_either_case(std::string_view bytes, std::size_t at, std::string_view pattern)
{
    std::size_t p = 0;
    while (p < pattern.size()) {
        if (at >= bytes.size())
            return false;
        const FoldedCharacter text = folded_character(bytes, at);
        const FoldedCharacter wanted = folded_character(pattern, p);
        if (text.length != wanted.length || text.first != wanted.first || text.second != wanted.second)
            return false;
        at += text.length;
        p += wanted.length;
    }
    return true;
}

// Whether line[at] starts a character; a lead byte pairs only with a byte that
// can trail it, as the console shows them.
bool starts_a_character(std::string_view line, std::size_t at)
{
    std::size_t position = 0;
    while (position < at)
        position = sjis_step(line, position, SjisTrail::valid_only);
    return position == at;
}

// Finds the places where a pattern may stand in bytes, from the first one on:
// the pattern itself, byte for byte, or, for either case, its first character
// in either case (the rest is checked at the place).
class PlaceFinder {
public:
    PlaceFinder(std::string_view bytes, std::string_view pattern, bool either_case) : bytes_(bytes)
    {
        form_count_ = 1;
        forms_[0] = pattern;
        if (!either_case)
            return;
        // The pattern's start up to its first letter stands byte for byte.
        const std::size_t letter = first_small_letter(pattern);
        if (letter > 0) {
            forms_[0] = pattern.substr(0, letter);
            return;
        }
        // Else its first character, a letter, in either case.
        const auto first = static_cast<std::uint8_t>(pattern[0]);
        if (first >= 'a' && first <= 'z') {
            forms_[0] = pattern.substr(0, 1);
            capital_[0] = static_cast<char>(first - ('a' - 'A'));
            forms_[1] = {capital_.data(), 1};
        } else {
            forms_[0] = pattern.substr(0, 2);
            capital_ = {static_cast<char>(first), static_cast<char>(static_cast<std::uint8_t>(pattern[1]) - full_width_case_step)};
            forms_[1] = {capital_.data(), 2};
        }
        form_count_ = 2;
    }

    // The next place at or after from; npos when there is none.
    std::size_t next(std::size_t from)
    {
        std::size_t nearest = std::string_view::npos;
        for (std::size_t k = 0; k < form_count_; ++k) {
            if (!searched_[k] || (found_[k] != std::string_view::npos && found_[k] < from)) {
                found_[k] = find(forms_[k], from);
                searched_[k] = true;
            }
            nearest = std::min(nearest, found_[k]);
        }
        return nearest;
    }

private:
    std::size_t find(std::string_view form, std::size_t from) const
    {
        if (from >= bytes_.size())
            return std::string_view::npos;
        const void* match = memmem(bytes_.data() + from, bytes_.size() - from, form.data(), form.size());
        return match == nullptr ? std::string_view::npos
                                : static_cast<std::size_t>(static_cast<const char*>(match) - bytes_.data());
    }

    std::string_view bytes_;
    std::array<std::string_view, 2> forms_{};
    std::array<char, 2> capital_{};
    std::size_t form_count_ = 0;
    std::array<std::size_t, 2> found_{std::string_view::npos, std::string_view::npos};
    std::array<bool, 2> searched_{};
};

// The hits of pattern that start in lines first to end - 1, the first of them
// (or, with last, the last one). The bytes of all of them, and of the line
// behind them, where a hit may run on, are scanned at once; a match counts
// when it starts a character. The pattern holds no line feed or CR, so a hit
// runs on only into the next piece of a long line, never into the next line.
TextHit scan_lines(std::string_view pattern, std::int64_t first, std::int64_t end, bool last)
{
    const bool either_case = matches_either_case_of(pattern);
    const std::string_view bytes = stored_bytes(first, std::min(end + 1, line_count()));
    std::int64_t index = first;
    std::string_view line = text_line(index);
    TextHit found;
    PlaceFinder places(bytes, pattern, either_case);
    for (std::size_t from = 0;;) {
        const std::size_t place = places.next(from);
        if (place == std::string_view::npos)
            break;
        from = place + 1;
        const char* at = bytes.data() + place;
        while (at >= line.data() + line.size() && index + 1 < end)
            line = text_line(++index);
        // Past the range's last line: the rest are past it too.
        if (at >= line.data() + line.size())
            break;
        if (at < line.data())
            continue;
        if (either_case && !matches_either_case(bytes, place, pattern))
            continue;
        const auto offset = static_cast<std::size_t>(at - line.data());
        if (!starts_a_character(line, offset))
            continue;
        found = {index, static_cast<std::int64_t>(offset) + 1, static_cast<std::int64_t>(pattern.size())};
        if (!last)
            break;
    }
    return found;
}

}  // namespace

bool matches_either_case_of(std::string_view pattern)
{
    for (std::size_t at = 0; at < pattern.size(); at = sjis_step(pattern, at, SjisTrail::valid_only)) {
        const auto first = static_cast<std::uint8_t>(pattern[at]);
        if (is_ascii_capital(first))
            return false;
        if (at + 1 < pattern.size() && is_full_width_capital(first, static_cast<std::uint8_t>(pattern[at + 1])))
            return false;
    }
    // Without a letter, either case is the pattern as it stands.
    return first_small_letter(pattern) < pattern.size();
}

TextHit find_forward(std::string_view pattern, std::int64_t from)
{
    std::int64_t index = std::max<std::int64_t>(from, 0);
    for (;;) {
        while (index >= line_count())
            if (!load_more_text())
                return {};
        const std::int64_t end = line_count();
        // A hit in the last line loaded may run on into the next.
        load_lines(end + 1);
        const TextHit hit = scan_lines(pattern, index, end, false);
        if (hit.line >= 0)
            return hit;
        index = end;
    }
}

TextHit find_backward(std::string_view pattern, std::int64_t before)
{
    for (std::int64_t end = std::min(before, line_count()); end > 0;) {
        const std::int64_t first = std::max<std::int64_t>(end - backward_step_lines, 0);
        const TextHit hit = scan_lines(pattern, first, end, true);
        if (hit.line >= 0)
            return hit;
        end = first;
    }
    return {};
}

std::size_t hits_on_line(std::string_view pattern, std::int64_t index, std::span<TextHit> hits)
{
    if (pattern.empty() || index < 0 || index >= line_count())
        return 0;
    const bool either_case = matches_either_case_of(pattern);
    const std::string_view line = text_line(index);
    // A hit of the piece before may run on into this one.
    const std::int64_t first = std::max<std::int64_t>(index - 1, 0);
    const std::string_view bytes = stored_bytes(first, std::min(index + 2, line_count()));
    const std::string_view before = text_line(first);
    PlaceFinder places(bytes, pattern, either_case);
    std::size_t count = 0;
    for (std::size_t from = 0; count < hits.size();) {
        const std::size_t place = places.next(from);
        if (place == std::string_view::npos)
            break;
        from = place + 1;
        const char* at = bytes.data() + place;
        if (at >= line.data() + line.size())
            break;
        if (either_case && !matches_either_case(bytes, place, pattern))
            continue;
        const char* hit_end = at + pattern.size();
        if (hit_end <= line.data())
            continue;
        // Where the hit starts: in this line, or in the piece before it.
        const std::string_view home = at >= line.data() ? line : before;
        if (at < home.data() || !starts_a_character(home, static_cast<std::size_t>(at - home.data())))
            continue;
        const char* shown = std::max(at, line.data());
        hits[count++] = {index, shown - line.data() + 1, std::min(hit_end, line.data() + line.size()) - shown};
    }
    return count;
}
