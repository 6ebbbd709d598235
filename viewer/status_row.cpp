#include "viewer/status_row.hpp"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "messages/teskv_messages.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_drawing.hpp"
#include "viewer/text_lines.hpp"
#include "viewer/view_state.hpp"

namespace {

bool first_key_read = false;
// What the last row was drawn with; empty when not known.
std::string drawn_status;

// The numbers of the status after the name: the lines on the text rows, then
// of how many and how far through, or the share of the bytes read.
std::string_view status_numbers(std::array<char, 96>& buffer)
{
    // No line on the screen: 0-0.
    const std::int64_t count = line_count();
    const std::int64_t top = count > 0 ? std::min(view_state.top_line, count) : 0;
    const std::int64_t bottom = std::min(view_state.top_line - 1 + text_row_count(), count);
    const TextProgress progress = text_progress();
    int length = std::snprintf(buffer.data(), buffer.size(), "  %" PRId64 "-%" PRId64, top, std::max(bottom, top));
    const auto room = [&] { return buffer.size() - static_cast<std::size_t>(length); };
    if (progress.complete) {
        const std::int64_t share = count > 0 ? bottom * 100 / count : 100;
        length += std::snprintf(buffer.data() + length, room(), "/%" PRId64 "%s %" PRId64 "%%", count,
                                teskv_message::status_lines, share);
    } else if (progress.regular && progress.file_size > 0) {
        const std::uint64_t share = std::min<std::uint64_t>(progress.bytes_read * std::uint64_t{100} / progress.file_size, 99);
        length += std::snprintf(buffer.data() + length, room(), "%s %s %" PRIu64 "%%", teskv_message::status_lines,
                                teskv_message::status_reading, share);
    } else {
        length += std::snprintf(buffer.data() + length, room(), "%s", teskv_message::status_lines);
    }
    return {buffer.data(), static_cast<std::size_t>(std::clamp<int>(length, 0, static_cast<int>(buffer.size()) - 1))};
}

// Whether the last line of the whole text is on the text rows.
bool end_on_screen()
{
    const TextProgress progress = text_progress();
    return progress.complete && view_state.top_line - 1 + text_row_count() >= line_count();
}

}  // namespace

void start_status_row()
{
    first_key_read = false;
    forget_status_row();
}

void note_first_key()
{
    first_key_read = true;
}

void forget_status_row()
{
    drawn_status.clear();
}

void draw_status_row()
{
    if (view_state.search_row_written) {
        forget_status_row();
        return;
    }
    const int row = view_state.screen_rows;
    if (text_cut_short()) {
        draw_plain_row(row, "");
        draw_load_notice();
        forget_status_row();
        return;
    }
    std::array<char, 96> numbers{};
    const std::string_view shown = first_key_read ? status_numbers(numbers) : std::string_view{};
    const std::string_view end_mark = first_key_read && end_on_screen() ? std::string_view(teskv_message::status_end) : std::string_view{};
    const std::string_view name = first_key_read ? view_state.file_name : std::string_view{};
    // Drawn again only when it changed, in what it says or where.
    std::string status = std::to_string(row) + ' ' + std::to_string(view_state.screen_columns) + ' ';
    status.append(first_key_read ? "" : teskv_message::first_screen_hint).append(name).append(1, '\0').append(shown).append(end_mark);
    if (status == drawn_status)
        return;
    drawn_status = status;
    if (!first_key_read) {
        draw_plain_row(row, teskv_message::first_screen_hint);
        return;
    }
    // The name takes what the numbers and the end mark leave of the row; the
    // blanks behind the status are plain.
    const int columns = view_state.screen_columns;
    const int name_room = std::max(0, columns - static_cast<int>(shown.size() + end_mark.size()));
    locate(row, 1);
    set_attribute(7);
    int name_left = name_room;
    put_row_text(name, name_left, RowText::shown);
    int left = columns - (name_room - name_left);
    put_row_text(shown, left, RowText::system);
    put_row_text(end_mark, left, RowText::system);
    set_attribute(0);
    for (; left > 0; --left)
        put_char(' ');
}

void read_ahead_until_key()
{
    while (!key_waiting()) {
        const std::int64_t before = line_count();
        if (!read_ahead_more())
            break;
        // Only text rows that were empty can change.
        if (line_count() > before && before < view_state.top_line - 1 + text_row_count()) {
            if (before == 0)
                draw_header(text_line(0));
            draw_text_area();
        }
        draw_status_row();
    }
}
