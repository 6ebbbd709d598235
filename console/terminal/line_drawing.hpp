// The thin ruled lines in the terminal's VT100 line-drawing set: a byte a
// column where UTF-8 takes three. Only for a terminal that draws the set in
// UTF-8 and the ruled lines one column wide, where both look alike.
#pragma once
#include <string>

// Rewrites what was composed from `from` on: every thin box-drawing character
// the set has becomes its byte in the set, inside ESC ( 0 ... ESC ( B. The
// text after it is again in the terminal's own set.
void shift_to_line_drawing(std::string& composed, std::size_t from);
// Whether the terminal is one known to draw the line-drawing set in UTF-8, by
// what it puts in the environment.
bool terminal_draws_line_drawing();
