// The viewer's three drawings: a stored line clipped to a window, the two
// header rows, and the text area.
#pragma once
#include <span>

// Fills destination with what a window from byte position first (1-based),
// width columns wide, shows of line (its last byte, normally the line feed, is
// never shown; blanks behind the line), then a zero byte. Returns destination.
// The cut is by bytes: a double-byte character at an edge is cut.
char* clip_line(const char* line, std::span<char> destination, int first, int width);
// Draws rows 1 and 2 with the title taken from first_line.
void draw_header(const char* first_line);
// Draws every text row from view_state and text_lines.
void draw_text_area();
// Draws text row `row` of the screen with the stored line in slot, a window
// from byte first, width columns wide, starting at screen column `column`.
void draw_line_piece(int row, int column, int slot, int first, int width);
