#include "viewer/view_state.hpp"

#include <array>
#include <cstdio>

#include "viewer/screen_access.hpp"

ViewState view_state;

int last_text_row()
{
    return view_state.screen_rows - 1;
}

int text_row_count()
{
    return last_text_row() - first_text_row + 1;
}

bool screen_fits()
{
    return view_state.screen_rows >= minimum_rows && view_state.screen_columns >= minimum_columns;
}

void put_size_message(const char* format)
{
    std::array<char, 128> message{};
    std::snprintf(message.data(), message.size(), format, minimum_columns, minimum_rows);
    put_text(message.data());
}
