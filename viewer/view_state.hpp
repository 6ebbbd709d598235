// Where the viewer stands in the text, and the screen it shows it on.
#pragma once
#include <cstdint>

struct ViewState {
    std::uint16_t top_line = 1;     // the first text row shows slot top_line - 1
    std::uint16_t left_column = 1;  // the byte position shown in screen column 1
    std::uint16_t screen_rows = 0;
    std::uint16_t screen_columns = 0;
};

extern ViewState view_state;
