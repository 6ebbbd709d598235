// Where the viewer stands in the text, the screen it shows it on, and what it
// last searched for.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/message_format.hpp"

// The longest pattern searched for, in bytes: as much as a line's piece holds.
inline constexpr std::size_t search_pattern_capacity_bytes = 252;

enum class SearchDirection : std::uint8_t { forward, backward };

// What was searched for last (Shift-JIS); empty before the first search.
struct LastSearch {
    std::array<char, search_pattern_capacity_bytes> pattern{};
    std::size_t length = 0;
    SearchDirection direction = SearchDirection::forward;
};

// A hit of a search: line index (0 for the first; -1 for none), the byte
// position of its first byte (1-based) and its length in bytes.
struct TextHit {
    std::int64_t line = -1;
    std::int64_t position = 0;
    std::int64_t length = 0;
};

struct ViewState {
    std::int64_t top_line = 1;     // the first text row shows line top_line (1-based)
    std::int64_t left_column = 1;  // the byte position shown in screen column 1
    std::uint16_t screen_rows = 0;
    std::uint16_t screen_columns = 0;
    TextHit shown_hit;             // the last hit a search brought into view
    LastSearch last_search;
    bool hits_shown = false;       // every hit of last_search is drawn in reverse video
    // The last row holds a prompt or a message (a search's prompt or miss, the
    // number typed before g or %, the key summary's note): whatever else the
    // row shows stays off it until the next key clears it.
    bool search_row_written = false;
    std::string_view file_name;  // as the status row names it: the name's last part
};

extern ViewState view_state;

// The screen's rows: the header's two, then the text rows down to the row above
// the last one, which the viewer leaves alone.
inline constexpr int title_row = 1;
inline constexpr int status_row = 2;
inline constexpr int first_text_row = 3;
// The smallest screen the viewer works on; on a narrower one than the
// header's 80 columns, the header rows are cut at the edge.
inline constexpr int minimum_rows = 10;
inline constexpr int minimum_columns = 40;

// Whether the screen is at least the smallest one.
bool screen_fits();
// A size message: a format taking the smallest columns and rows.
using SizeMessage = MessageFormat<Placeholder::number, Placeholder::number>;
void put_size_message(SizeMessage format);

// The bottom text row.
int last_text_row();
// How many text rows the screen has.
int text_row_count();
