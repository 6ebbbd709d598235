#include "viewer/text_search.hpp"

#include <algorithm>
#include <cstring>

#include "text/sjis_characters.hpp"
#include "viewer/text_lines.hpp"

namespace {

// A backward search looks at this many lines at a time, the last ones first.
constexpr std::int64_t backward_step_lines = 4096;

// Whether line[at] starts a character; a lead byte pairs only with a byte that
// can trail it, as the console shows them.
bool starts_a_character(std::string_view line, std::size_t at)
{
    std::size_t position = 0;
    while (position < at)
        position = sjis_step(line, position, SjisTrail::valid_only);
    return position == at;
}

// The first hit (or, with last, the last one) of pattern in lines first to
// end - 1. The bytes of all of them are scanned at once; a match counts when
// it starts a character and ends within the line (the piece) it starts in.
// The pattern holds no line feed or CR, so no match spans two text lines.
TextHit scan_lines(std::string_view pattern, std::int64_t first, std::int64_t end, bool last)
{
    const std::string_view bytes = stored_bytes(first, end);
    std::int64_t index = first;
    std::string_view line = text_line(index);
    TextHit found;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const void* match = memmem(bytes.data() + from, bytes.size() - from, pattern.data(), pattern.size());
        if (match == nullptr)
            break;
        const char* at = static_cast<const char*>(match);
        from = static_cast<std::size_t>(at - bytes.data()) + 1;
        while (at >= line.data() + line.size() && index + 1 < end)
            line = text_line(++index);
        const auto offset = static_cast<std::size_t>(at - line.data());
        if (at < line.data() || offset + pattern.size() > line.size() || !starts_a_character(line, offset))
            continue;
        found = {index, static_cast<std::int64_t>(offset) + 1, static_cast<std::int64_t>(pattern.size())};
        if (!last)
            break;
    }
    return found;
}

}  // namespace

TextHit find_forward(std::string_view pattern, std::int64_t from)
{
    std::int64_t index = std::max<std::int64_t>(from, 0);
    for (;;) {
        while (index >= line_count())
            if (!load_more_text())
                return {};
        const std::int64_t end = line_count();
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
