#include "viewer/search_moves.hpp"

#include <algorithm>
#include <string_view>

#include "messages/teskv_messages.hpp"
#include "viewer/search_prompt.hpp"
#include "viewer/text_drawing.hpp"
#include "viewer/text_lines.hpp"
#include "viewer/text_search.hpp"

namespace {

// The line a search starts from (0 for the first).
std::int64_t current_line()
{
    const std::int64_t top_index = view_state.top_line - 1;
    const TextHit& hit = view_state.shown_hit;
    if (hit.line >= top_index && hit.line < top_index + text_row_count())
        return hit.line;
    return top_index;
}

// The hit's line comes to the top row, or as near as the end position allows.
void show_hit(const TextHit& hit)
{
    view_state.shown_hit = hit;
    load_lines(hit.line + text_row_count());
    const std::int64_t end_top = std::max<std::int64_t>(1, line_count() - text_row_count() + 1);
    view_state.top_line = std::min(hit.line + 1, end_top);
    view_state.left_column = left_column_showing(hit);
    draw_text_area();
}

void run_search(SearchDirection direction)
{
    const LastSearch& search = view_state.last_search;
    const std::string_view pattern(search.pattern.data(), search.length);
    if (pattern.empty())
        return;
    view_state.hits_shown = true;
    const TextHit hit = direction == SearchDirection::forward ? find_forward(pattern, current_line() + 1)
                                                              : find_backward(pattern, current_line());
    if (hit.line < 0) {
        // The hits of a new pattern that are on the screen show all the same.
        draw_text_area();
        // A search forward that a key stopped while a stream was awaited
        // found nothing yet: the key is carried out, and nothing is said.
        if (direction == SearchDirection::forward && !text_progress().complete)
            return;
        draw_plain_row(view_state.screen_rows, teskv_message::search_missed);
        view_state.search_row_written = true;
        return;
    }
    show_hit(hit);
}

}  // namespace

std::int64_t left_column_showing(const TextHit& hit)
{
    const std::int64_t left = view_state.left_column;
    const std::int64_t width = view_state.screen_columns;
    // The part of the hit on its own piece; the rest is at the next one's start.
    const std::int64_t piece_end = static_cast<std::int64_t>(text_line(hit.line).size());
    const std::int64_t hit_end = std::min(hit.position + hit.length - 1, std::max(piece_end, hit.position));
    if (hit.position >= left && hit_end < left + width)
        return left;
    // A third of the window shows what stands before the hit.
    std::int64_t odd = std::max<std::int64_t>(hit.position - width / 3, 1);
    if (odd % 2 == 0)
        --odd;
    return odd;
}

bool search_with_prompt(SearchDirection direction)
{
    LastSearch typed;
    view_state.search_row_written = true;
    const PromptEnd end = read_search_pattern(direction == SearchDirection::forward ? '/' : '?', typed);
    if (end != PromptEnd::entered) {
        clear_search_row();
        return end != PromptEnd::viewer_ends;
    }
    if (typed.length > 0)
        view_state.last_search = typed;
    view_state.last_search.direction = direction;
    run_search(direction);
    return true;
}

void search_again()
{
    run_search(view_state.last_search.direction);
}

void search_again_reversed()
{
    const bool forward = view_state.last_search.direction == SearchDirection::forward;
    run_search(forward ? SearchDirection::backward : SearchDirection::forward);
}

void clear_search_row()
{
    if (!view_state.search_row_written)
        return;
    draw_plain_row(view_state.screen_rows, "");
    draw_load_notice();
    view_state.search_row_written = false;
}
