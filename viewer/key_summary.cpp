/*
 * Shows the key table's named rows as a paged list over the text rows, with a note on the last
 * row. The rows are gathered once, on first use, and both public row functions see to that
 * themselves. Page sizes are worked out anew for each drawing, so the list follows a screen whose
 * size changes while it is shown.
 */
#include "viewer/key_summary.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "messages/teskv_messages.hpp"
#include "viewer/key_loop.hpp"
#include "viewer/key_table.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/search_moves.hpp"
#include "viewer/text_drawing.hpp"
#include "viewer/view_state.hpp"

namespace {

// The column where the summary's texts start, behind the longest key names.
constexpr std::size_t summary_text_column = 35;

// The rows of the key table that a key gives, in order.
std::array<const KeyRow*, std::size(key_table)> named_rows{};
std::size_t named_row_count = 0;

void gather_named_rows()
{
    // A count above zero means the list is filled; a second pass would write past its end.
    if (named_row_count > 0)
        return;
    for (const KeyRow& row : key_table)
        if (!row.names.empty())
            named_rows[named_row_count++] = &row;
}

// The summary's rows on one page: the text rows.
std::size_t rows_on_a_page()
{
    return static_cast<std::size_t>(std::max(text_row_count(), 1));
}

std::size_t page_count()
{
    // Rounds up: 22 rows at 10 a page give 31 / 10 = 3 pages.
    return (key_summary_row_count() + rows_on_a_page() - 1) / rows_on_a_page();
}

void draw_page(std::size_t page)
{
    // Rows past the summary's end are drawn empty, to cover the text beneath.
    for (std::size_t k = 0; k < rows_on_a_page(); ++k) {
        const std::size_t index = page * rows_on_a_page() + k;
        draw_plain_row(first_text_row + static_cast<int>(k),
                       index < key_summary_row_count() ? key_summary_row(index) : std::string());
    }
    const std::string note = page + 1 < page_count()
                                 ? splice_message(teskv_message::key_summary_more_format, static_cast<int>(page + 1),
                                                  static_cast<int>(page_count()))
                                 : std::string(teskv_message::key_summary_last);
    draw_plain_row(view_state.screen_rows, note);
    view_state.search_row_written = true;
}

}  // namespace

std::size_t key_summary_row_count()
{
    gather_named_rows();
    return named_row_count;
}

std::string key_summary_row(std::size_t index)
{
    // The index must be below key_summary_row_count(); it is not checked here.
    gather_named_rows();
    const KeyRow& row = *named_rows[index];
    std::string text = "  ";
    text += row.names;
    // Pads to 34 characters, so the text starts in column 35; longer names still get two spaces.
    text.resize(std::max(text.size() + 2, summary_text_column - 1), ' ');
    text += row.summary;
    return text;
}

bool show_key_summary()
{
    std::size_t page = 0;
    for (;;) {
        // A larger screen may have fewer pages, so page can lie past the last one.
        draw_page(std::min(page, page_count() - 1));
        const KeyCode key = read_key();
        const std::optional<ViewAction> action = action_of(key);
        if (action == ViewAction::follow_screen) {
            if (!follow_screen())
                return false;
            continue;
        }
        ++page;
        if (action == ViewAction::end_of_viewer || page >= page_count())
            break;
    }
    clear_search_row();
    draw_text_area();
    return true;
}
