/*
 * Holds the one shared view state and works out text rows and size checks from its current screen
 * size.
 */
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
    // Both ends count: 24 screen rows give 23 - 3 + 1 = 21.
    return last_text_row() - first_text_row + 1;
}

bool screen_fits()
{
    return view_state.screen_rows >= minimum_rows && view_state.screen_columns >= minimum_columns;
}

void put_size_message(SizeMessage format)
{
    put_text(splice_message(format, minimum_columns, minimum_rows).c_str());
}
