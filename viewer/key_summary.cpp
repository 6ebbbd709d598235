#include "viewer/key_summary.hpp"

#include <string_view>

#include "messages/teskv_messages.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_drawing.hpp"
#include "viewer/view_state.hpp"

void show_key_summary()
{
    std::string_view summary = teskv_message::key_summary;
    for (int i = 0; i < text_row_count(); ++i) {
        const std::size_t line_end = summary.find('\n');
        draw_plain_row(first_text_row + i, summary.substr(0, line_end));
        summary = line_end == std::string_view::npos ? std::string_view{} : summary.substr(line_end + 1);
    }
    // The key only returns to the text.
    read_key();
    draw_text_area();
}
