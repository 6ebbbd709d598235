#include "viewer/text_search.hpp"

#include <algorithm>
#include <cstring>

#include "text/sjis_characters.hpp"
#include "viewer/text_lines.hpp"

namespace {

constexpr std::size_t none = std::string_view::npos;

// Where the line that holds bytes[at] starts, the lines ended by line feeds.
std::size_t line_start(std::string_view bytes, std::size_t at)
{
    const std::size_t line_feed = at == 0 ? none : bytes.rfind('\n', at - 1);
    return line_feed == none ? 0 : line_feed + 1;
}

// Whether bytes[at] starts a character of its line; a lead byte pairs only with
// a byte that can trail it, as the console shows them.
bool starts_a_character(std::string_view bytes, std::size_t at)
{
    std::size_t position = line_start(bytes, at);
    while (position < at)
        position = sjis_step(bytes, position, SjisTrail::valid_only);
    return position == at;
}

// The first hit that starts a character, wholly within bytes from..to; none
// when there is no such hit.
std::size_t first_match(std::string_view bytes, std::size_t from, std::size_t to, std::string_view pattern)
{
    while (from < to) {
        const void* found = memmem(bytes.data() + from, to - from, pattern.data(), pattern.size());
        if (found == nullptr)
            return none;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        if (starts_a_character(bytes, at))
            return at;
        from = at + 1;
    }
    return none;
}

// The last hit that starts a character within bytes from..to.
std::size_t last_match(std::string_view bytes, std::size_t from, std::size_t to, std::string_view pattern)
{
    std::size_t last = none;
    for (std::size_t at = first_match(bytes, from, to, pattern); at != none; at = first_match(bytes, at + 1, to, pattern))
        last = at;
    return last;
}

// The hit at bytes[at], where bytes[from] starts line index.
TextHit hit_at(std::string_view bytes, std::size_t from, std::int64_t index, std::size_t at, std::size_t length)
{
    const auto line_feeds = std::count(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    return {index + line_feeds, static_cast<std::int64_t>(at - line_start(bytes, at)) + 1,
            static_cast<std::int64_t>(length)};
}

// Where line index starts within the stored lines that hold it.
std::size_t offset_of_line(const StoredLines& lines, std::int64_t index)
{
    return static_cast<std::size_t>(text_line(index).data() - lines.bytes.data());
}

}  // namespace

TextHit find_forward(std::string_view pattern, std::int64_t from)
{
    std::int64_t index = std::max<std::int64_t>(from, 0);
    for (;;) {
        while (index >= line_count())
            if (!load_more_text())
                return {};
        const StoredLines lines = stored_lines_of(index);
        const std::size_t start = offset_of_line(lines, index);
        const std::size_t at = first_match(lines.bytes, start, lines.bytes.size(), pattern);
        if (at != none)
            return hit_at(lines.bytes, start, index, at, pattern.size());
        index = lines.end_index;
    }
}

TextHit find_backward(std::string_view pattern, std::int64_t before)
{
    std::int64_t index = std::min(before, line_count()) - 1;
    while (index >= 0) {
        const StoredLines lines = stored_lines_of(index);
        // Line by line from the last, so that a hit near the start costs no
        // more than the lines behind it.
        std::size_t end = offset_of_line(lines, index) + text_line(index).size();
        for (; index >= lines.first_index; --index) {
            const std::size_t start = line_start(lines.bytes, end);
            const std::size_t at = last_match(lines.bytes, start, end, pattern);
            if (at != none)
                return {index, static_cast<std::int64_t>(at - start) + 1, static_cast<std::int64_t>(pattern.size())};
            end = start == 0 ? 0 : start - 1;
        }
    }
    return {};
}
