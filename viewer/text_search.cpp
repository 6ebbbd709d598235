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
constexpr std::uint8_t full_width_capital_a = 0x60;
constexpr std::uint8_t full_width_small_a = 0x81;
constexpr std::uint8_t latin_letters = 26;

// The letter (0 to 25) of an ASCII or full-width Latin letter at text[at], and
// whether it is a capital; none for any other character.
struct LatinLetter {
    int letter = -1;
    bool capital = false;
};

LatinLetter latin_letter(std::string_view text, std::size_t at)
{
    const auto first = static_cast<std::uint8_t>(text[at]);
    if (first >= 'A' && first <= 'Z')
        return {first - 'A', true};
    if (first >= 'a' && first <= 'z')
        return {first - 'a', false};
    if (first != full_width_lead || at + 1 >= text.size())
        return {};
    const auto second = static_cast<std::uint8_t>(text[at + 1]);
    if (second >= full_width_capital_a && second < full_width_capital_a + latin_letters)
        return {second - full_width_capital_a, true};
    if (second >= full_width_small_a && second < full_width_small_a + latin_letters)
        return {second - full_width_small_a, false};
    return {};
}

// Whether the characters at text[at] and pattern[p] are the same, a Latin
// letter in either case and either width.
bool same_either_case(std::string_view text, std::size_t at, std::size_t at_end, std::string_view pattern,
                      std::size_t p, std::size_t p_end)
{
    const LatinLetter letter = latin_letter(text, at);
    if (letter.letter >= 0)
        return letter.letter == latin_letter(pattern, p).letter;
    return text.substr(at, at_end - at) == pattern.substr(p, p_end - p);
}

// The bytes the pattern takes where it stands at bytes[start] in either case
// and either width, compared character by character; 0 where it does not.
std::size_t length_either_case(std::string_view bytes, std::size_t start, std::string_view pattern)
{
    std::size_t at = start;
    std::size_t p = 0;
    while (p < pattern.size()) {
        if (at >= bytes.size())
            return 0;
        const std::size_t at_end = sjis_step(bytes, at, SjisTrail::valid_only);
        const std::size_t p_end = sjis_step(pattern, p, SjisTrail::valid_only);
        if (!same_either_case(bytes, at, at_end, pattern, p, p_end))
            return 0;
        at = at_end;
        p = p_end;
    }
    return at - start;
}

// Where the first Latin letter of pattern starts; its length when it has none.
std::size_t first_latin_letter(std::string_view pattern)
{
    std::size_t at = 0;
    while (at < pattern.size() && latin_letter(pattern, at).letter < 0)
        at = sjis_step(pattern, at, SjisTrail::valid_only);
    return at;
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
// the pattern itself, byte for byte, or, for either case, its start up to its
// first letter, or when it starts with a letter, that letter in its four forms
// (the rest is checked at the place).
class PlaceFinder {
public:
    PlaceFinder(std::string_view bytes, std::string_view pattern, bool either_case) : bytes_(bytes)
    {
        forms_[0] = pattern;
        form_count_ = 1;
        if (!either_case)
            return;
        const std::size_t letter = first_latin_letter(pattern);
        if (letter > 0) {
            forms_[0] = pattern.substr(0, letter);
            return;
        }
        const auto index = static_cast<std::uint8_t>(latin_letter(pattern, 0).letter);
        letters_ = {static_cast<char>('a' + index), static_cast<char>('A' + index), static_cast<char>(full_width_lead),
                    static_cast<char>(full_width_small_a + index), static_cast<char>(full_width_lead),
                    static_cast<char>(full_width_capital_a + index)};
        forms_ = {std::string_view(&letters_[0], 1), std::string_view(&letters_[1], 1), std::string_view(&letters_[2], 2),
                  std::string_view(&letters_[4], 2)};
        form_count_ = forms_.size();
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
        // A full-width letter is found by its second byte, far rarer in
        // Japanese text than its lead byte 82, which every hiragana has.
        if (form.size() == 2 && static_cast<std::uint8_t>(form[0]) == full_width_lead)
            return find_by_second_byte(form, from);
        const void* match = memmem(bytes_.data() + from, bytes_.size() - from, form.data(), form.size());
        return match == nullptr ? std::string_view::npos
                                : static_cast<std::size_t>(static_cast<const char*>(match) - bytes_.data());
    }

    std::size_t find_by_second_byte(std::string_view form, std::size_t from) const
    {
        for (std::size_t at = from + 1; at < bytes_.size();) {
            const void* second = std::memchr(bytes_.data() + at, form[1], bytes_.size() - at);
            if (second == nullptr)
                break;
            at = static_cast<std::size_t>(static_cast<const char*>(second) - bytes_.data());
            if (bytes_[at - 1] == form[0])
                return at - 1;
            ++at;
        }
        return std::string_view::npos;
    }

    std::string_view bytes_;
    std::array<std::string_view, 4> forms_{};
    std::array<char, 6> letters_{};
    std::size_t form_count_ = 0;
    std::array<std::size_t, 4> found_{};
    std::array<bool, 4> searched_{};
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
        const std::size_t length = either_case ? length_either_case(bytes, place, pattern) : pattern.size();
        if (length == 0)
            continue;
        const auto offset = static_cast<std::size_t>(at - line.data());
        if (!starts_a_character(line, offset))
            continue;
        found = {index, static_cast<std::int64_t>(offset) + 1, static_cast<std::int64_t>(length)};
        if (!last)
            break;
    }
    return found;
}

}  // namespace

bool matches_either_case_of(std::string_view pattern)
{
    bool letter = false;
    for (std::size_t at = 0; at < pattern.size(); at = sjis_step(pattern, at, SjisTrail::valid_only)) {
        const LatinLetter latin = latin_letter(pattern, at);
        if (latin.capital)
            return false;
        letter = letter || latin.letter >= 0;
    }
    // Without a letter, either case is the pattern as it stands.
    return letter;
}

// Each round scans the lines loaded but the last, into which a hit of the
// line before may run on: the last is scanned with the next step, or when the
// text is complete. The steps come from load_more_text alone, so that a key
// stops a search on a stream that always has more at hand; the last line is
// then scanned as it stands.
TextHit find_forward(std::string_view pattern, std::int64_t from)
{
    std::int64_t index = std::max<std::int64_t>(from, 0);
    for (;;) {
        const bool complete = text_progress().complete;
        const std::int64_t end = complete ? line_count() : line_count() - 1;
        if (index < end) {
            const TextHit hit = scan_lines(pattern, index, end, false);
            if (hit.line >= 0)
                return hit;
            index = end;
        }
        if (complete)
            return {};
        if (!load_more_text())
            return index < line_count() ? scan_lines(pattern, index, line_count(), false) : TextHit{};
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
        const std::size_t length = either_case ? length_either_case(bytes, place, pattern) : pattern.size();
        if (length == 0)
            continue;
        const char* hit_end = at + length;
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
