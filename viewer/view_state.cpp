#include "viewer/view_state.hpp"

ViewState view_state;

int last_text_row()
{
    return view_state.screen_rows - 1;
}

int text_row_count()
{
    return last_text_row() - first_text_row + 1;
}
