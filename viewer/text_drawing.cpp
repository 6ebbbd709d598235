#include "viewer/text_drawing.hpp"

#include <algorithm>
#include <array>

#include "messages/teskv_messages.hpp"
#include "text/sjis_characters.hpp"
#include "text/tab_stops.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/status_row.hpp"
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
    // Every byte of the window, a zero byte too.
    std::string_view shown(clip_line(line, line_buffer, first, width), static_cast<std::size_t>(std::max(width, 0)));
    shown = shown.substr(0, std::min(shown.size(), line_buffer.size() - 1));
    // The trail byte of a character cut at the window's left edge shows as a
    // blank, and so does the lead byte of one cut at its right edge.
    const bool cut_at_left = !shown.empty() && starts_inside_character(line, first);
    const bool cut_at_right = shown.size() > (cut_at_left ? 1U : 0U) && starts_inside_character(line, first + width);
    if (cut_at_left) {
        put_cut_byte(static_cast<std::uint8_t>(shown.front()));
        shown.remove_prefix(1);
    }
    if (!cut_at_right) {
        put_shown_bytes(shown);
        return;
    }
    put_shown_bytes(shown.substr(0, shown.size() - 1));
    put_cut_byte(static_cast<std::uint8_t>(shown.back()));
}

// Draws once more in reverse video the part of a window that shows the bytes
// from to to - 1 of line (its columns, where its tabs are spread out).
void draw_hit(int row, int column, std::string_view line, std::int64_t first, int width, std::int64_t from,
              std::int64_t to)
{
    from = std::max(first, from);
    to = std::min(first + width, to);
    if (from >= to)
        return;
    locate(row, column + static_cast<int>(from - first));
    set_attribute(7);
    put_window(line, from, static_cast<int>(to - from));
    set_attribute(0);
}

// The column of byte position (1-based) of line, its tabs spread out.
std::int64_t spread_column(std::string_view line, std::int64_t position)
{
    return static_cast<std::int64_t>(column_of_byte(line, static_cast<std::size_t>(std::max<std::int64_t>(position, 1))));
}

// Draws once more in reverse video the parts of a window on shown (line itself,
// or line with its tabs spread out) that show a hit of the last search on line
// index.
void draw_hits(int row, int column, std::int64_t index, std::string_view line, std::string_view shown,
               std::int64_t first, int width)
{
    if (!view_state.hits_shown)
        return;
    const LastSearch& search = view_state.last_search;
    std::array<TextHit, piece_capacity_bytes> hits{};
    const std::size_t count = hits_on_line({search.pattern.data(), search.length}, index, hits);
    const bool spread = shown.data() != line.data();
    for (std::size_t k = 0; k < count; ++k) {
        const std::int64_t end = hits[k].position + hits[k].length;
        if (spread)
            draw_hit(row, column, shown, first, width, spread_column(line, hits[k].position), spread_column(line, end));
        else
            draw_hit(row, column, shown, first, width, hits[k].position, end);
    }
}

// Draws the whole text row of line index, whose tabs are spread out to the
// next multiple of 8 columns: the window shows from the column where its left
// byte starts.
void draw_spread_row(int row, std::int64_t index, std::string_view line)
{
    const std::string spread = spread_tabs(line);
    const std::int64_t first = spread_column(line, view_state.left_column);
    const int width = view_state.screen_columns;
    locate(row, 1);
    put_window(spread, first, width);
    draw_hits(row, 1, index, line, spread, first, width);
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
    set_attribute(36);
    set_attribute(7);
    locate(title_row, 1);
    int columns = view_state.screen_columns;
    put_row_text(teskv_message::header_label, columns, RowText::system);
    put_row_text(first_line.substr(0, title_capacity_bytes), columns, RowText::shown);
    locate(status_row, 1);
    columns = view_state.screen_columns;
    for (const std::string_view text : {" <", teskv_message::banner, "> ", filler, teskv_message::key_help})
        put_row_text(text, columns, RowText::system);
    set_attribute(37);
    set_attribute(0);
}

void draw_line_piece(int row, int column, std::int64_t index, std::int64_t first, int width)
{
    const std::string_view line = text_line(index);
    // A line with a tab is drawn whole, its tabs spread out: its columns are
    // no longer its bytes, so no part of its row can be drawn alone.
    if (holds_tab(line)) {
        draw_spread_row(row, index, line);
        return;
    }
    locate(row, column);
    put_window(line, first, width);
    draw_hits(row, column, index, line, line, first, width);
}

void put_row_text(std::string_view text, int& columns, RowText kind)
{
    std::size_t fits = 0;
    while (fits < text.size()) {
        const std::size_t next = sjis_step(text, fits, SjisTrail::valid_only);
        if (static_cast<std::int64_t>(next) > columns)
            break;
        fits = next;
    }
    if (kind == RowText::shown)
        put_shown_bytes(text.substr(0, fits));
    else
        put_bytes(text.substr(0, fits));
    columns -= static_cast<int>(fits);
}

void draw_plain_row(int row, std::string_view text)
{
    // Cut at the last column, never inside a character.
    std::size_t shown = 0;
    while (shown < text.size()) {
        const std::size_t next = sjis_step(text, shown, SjisTrail::valid_only);
        if (next > view_state.screen_columns)
            break;
        shown = next;
    }
    locate(row, 1);
    for (std::size_t k = 0; k < view_state.screen_columns; ++k)
        put_char(static_cast<std::uint8_t>(k < shown ? text[k] : ' '));
}

void draw_text_area()
{
    forget_status_row();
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
    draw_status_row();
}
