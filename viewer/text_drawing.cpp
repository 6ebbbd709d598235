#include "viewer/text_drawing.hpp"

#include <algorithm>
#include <array>

#include "messages/teskv_messages.hpp"
#include "text/sjis_characters.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_lines.hpp"
#include "viewer/text_search.hpp"
#include "viewer/view_state.hpp"

namespace {

// The title row shows at most this many bytes of the first line.
constexpr std::size_t title_capacity_bytes = 54;

constexpr const char* filler = "                                ";  // 32 columns

// The destination of clip_line: a screen row, at most a piece wide, and a zero byte.
std::array<char, piece_capacity_bytes + 1> line_buffer{};

// True when byte position first (1-based) of line is the second byte of a
// double-byte character, a lead byte and a trail byte, as the console shows
// them.
bool starts_inside_character(std::string_view line, std::int64_t first)
{
    std::int64_t position = 1;
    while (position < first && position <= static_cast<std::int64_t>(line.size()))
        position = static_cast<std::int64_t>(sjis_step(line, static_cast<std::size_t>(position - 1), SjisTrail::valid_only)) + 1;
    return position > first;
}

// Writes at the cursor what a window from byte first (1-based), width columns
// wide, shows of line.
void put_window(std::string_view line, std::int64_t first, int width)
{
    const char* shown = clip_line(line, line_buffer, first, width);
    // The trail byte of a character cut at the window's left edge shows as a
    // blank, as the lead byte of one cut at the right edge does.
    if (*shown != '\0' && starts_inside_character(line, first))
        put_cut_byte(static_cast<std::uint8_t>(*shown++));
    put_shown_text(shown);
}

// Loads the lines the text rows show, and so the first one, the title.
void load_shown_lines()
{
    load_lines(view_state.top_line - 1 + text_row_count());
}

}  // namespace

char* clip_line(std::string_view line, std::span<char> destination, std::int64_t first, int width)
{
    const auto n = static_cast<std::int64_t>(line.size());
    const int columns = std::min(width, static_cast<int>(destination.size()) - 1);
    for (int k = 0; k < columns; ++k) {
        const std::int64_t p = first + k;
        destination[static_cast<std::size_t>(k)] = p >= 1 && p <= n ? line[static_cast<std::size_t>(p - 1)] : ' ';
    }
    destination[static_cast<std::size_t>(std::max(columns, 0))] = '\0';
    return destination.data();
}

void draw_header(std::string_view first_line)
{
    std::array<char, title_capacity_bytes + 1> title{};
    first_line.copy(title.data(), title_capacity_bytes);
    set_attribute(36);
    set_attribute(7);
    locate(title_row, 1);
    put_text(teskv_message::header_label);
    put_shown_text(title.data());
    locate(status_row, 1);
    put_text(" <");
    put_text(teskv_message::banner);
    put_text("> ");
    put_text(filler);
    put_text(teskv_message::key_help);
    set_attribute(37);
    set_attribute(0);
}

void draw_line_piece(int row, int column, std::int64_t index, std::int64_t first, int width)
{
    const std::string_view line = text_line(index);
    locate(row, column);
    put_window(line, first, width);
    if (!view_state.hits_shown)
        return;
    const LastSearch& search = view_state.last_search;
    std::array<TextHit, piece_capacity_bytes> hits{};
    const std::size_t count = hits_on_line({search.pattern.data(), search.length}, index, hits);
    // The parts of the window that show a hit, once more in reverse video.
    for (std::size_t k = 0; k < count; ++k) {
        const std::int64_t from = std::max(first, hits[k].position);
        const std::int64_t to = std::min(first + width, hits[k].position + hits[k].length);
        if (from >= to)
            continue;
        locate(row, column + static_cast<int>(from - first));
        set_attribute(7);
        put_window(line, from, static_cast<int>(to - from));
        set_attribute(0);
    }
}

void draw_plain_row(int row, std::string_view text)
{
    const std::size_t shown = std::min(text.size(), static_cast<std::size_t>(view_state.screen_columns));
    locate(row, 1);
    for (std::size_t k = 0; k < view_state.screen_columns; ++k)
        put_char(static_cast<std::uint8_t>(k < shown ? text[k] : ' '));
}

void draw_text_area()
{
    load_shown_lines();
    for (int i = 0; i < text_row_count(); ++i)
        draw_line_piece(first_text_row + i, 1, view_state.top_line - 1 + i, view_state.left_column,
                        view_state.screen_columns);
}

void draw_load_notice()
{
    if (!text_cut_short())
        return;
    locate(view_state.screen_rows, 1);
    put_text(teskv_message::memory_short);
}

void redraw_screen()
{
    load_shown_lines();
    draw_header(text_line(0));
    draw_text_area();
    draw_load_notice();
}
