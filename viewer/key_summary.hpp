// The summary of all keys, drawn from the key table, a page at a time when it
// is longer than the screen.
#pragma once
#include <cstddef>
#include <string>

// The summary's rows: one for each row of the key table that a key gives, its
// keys and what they do. The last row of the screen names the summary.
std::size_t key_summary_row_count();
std::string key_summary_row(std::size_t index);
// Shows the summary in the text rows, the last row saying how to go on: any
// key goes to the next page and, after the last one, back to the text; ESC and
// the end keys go back at once. A new size draws the page anew for it. False
// when the viewer is to end (ESC while the window is too small).
bool show_key_summary();
