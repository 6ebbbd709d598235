#include "viewer/text_drawing.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "messages/teskv_messages.hpp"
#include "text/sjis_characters.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_lines.hpp"
#include "viewer/view_state.hpp"

namespace {

// The title row shows at most this many bytes of the first line.
constexpr std::size_t title_capacity_bytes = 54;

constexpr const char* filler = "                                ";  // 32 columns

// True when byte position first (1-based) of line is the second byte of a
// double-byte character, a lead byte and a trail byte, as the console shows
// them.
bool starts_inside_character(const char* line, int first)
{
    const std::string_view text(line);
    int position = 1;
    while (position < first && position <= static_cast<int>(text.size()))
        position = static_cast<int>(sjis_step(text, static_cast<std::size_t>(position - 1), SjisTrail::valid_only)) + 1;
    return position > first;
}

}  // namespace

char* clip_line(const char* line, std::span<char> destination, int first, int width)
{
    const int n = static_cast<int>(std::strlen(line));
    const int columns = std::min(width, static_cast<int>(destination.size()) - 1);
    for (int k = 0; k < columns; ++k) {
        const int p = first + k;
        destination[static_cast<std::size_t>(k)] = p >= 1 && p <= n - 1 ? line[p - 1] : ' ';
    }
    destination[static_cast<std::size_t>(std::max(columns, 0))] = '\0';
    return destination.data();
}

void draw_header(const char* first_line)
{
    std::array<char, title_capacity_bytes + 1> title{};
    std::strncpy(title.data(), first_line, title_capacity_bytes);
    set_attribute(36);
    set_attribute(7);
    locate(title_row, 1);
    put_text(teskv_message::header_label);
    put_text(title.data());
    locate(status_row, 1);
    put_text(" <");
    put_text(teskv_message::banner);
    put_text("> ");
    put_text(filler);
    put_text(teskv_message::key_help);
    set_attribute(37);
    set_attribute(0);
}

void draw_line_piece(int row, int column, int slot, int first, int width)
{
    const char* line = stored_line(slot);
    const char* shown = clip_line(line, line_buffer, first, width);
    locate(row, column);
    // The trail byte of a character cut at the window's left edge shows as a
    // blank, as the lead byte of one cut at the right edge does.
    if (*shown != '\0' && starts_inside_character(line, first))
        put_cut_byte(static_cast<std::uint8_t>(*shown++));
    put_text(shown);
}

void draw_text_area()
{
    for (int i = 0; i < text_row_count(); ++i)
        draw_line_piece(first_text_row + i, 1, view_state.top_line - 1 + i, view_state.left_column,
                        view_state.screen_columns);
}
