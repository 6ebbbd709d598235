// The key loop's searches: a pattern asked for on the last row and searched
// forward or backward, the view moved to the hit, which is shown in reverse
// video; the last search repeated.
#pragma once
#include "viewer/view_state.hpp"

// Asks for a pattern behind '/' or '?' and searches in that direction, from the
// line after (or before) the current one: the shown hit's while it is on the
// screen, else the top row's. An empty pattern searches for the last one again.
// False when the viewer is to end (ESC while the window was too small).
bool search_with_prompt(SearchDirection direction);
// Searches for the last pattern again, in its direction; or in the other one,
// which the next search_again leaves as it was.
void search_again();
void search_again_reversed();
// Blanks the last row when a search wrote on it: called at the next key.
void clear_search_row();
// The left column that shows hit on the screen: left_column when it shows it
// whole already (the part on the hit's own piece), else the largest odd
// column at most the hit's position less a third of the width, at least 1.
std::int64_t left_column_showing(const TextHit& hit);
