// The viewer's three drawings: a stored line clipped to a window, the two
// header rows, and the text area.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// Fills destination with what a window from byte position first (1-based),
// width columns wide, shows of line (every byte; blanks behind the line), then a
// zero byte. Returns destination. The cut is by bytes: a double-byte character
// at an edge is cut.
char* clip_line(std::string_view line, std::span<char> destination, std::int64_t first, int width);
// Draws rows 1 and 2 with the title taken from first_line.
void draw_header(std::string_view first_line);
// Draws every text row from view_state and the loaded text, loading the lines
// they show first.
void draw_text_area();
// Draws text row `row` of the screen with line index (0 for the first), a
// window from byte first, width columns wide, starting at screen column `column`;
// the shown hit of a search in reverse video.
void draw_line_piece(int row, int column, std::int64_t index, std::int64_t first, int width);
// Writes at the cursor as much of text as fits the columns left on its row, by
// whole characters, and takes the columns it used: the system's own text, or
// the text shown (whose bytes never act as controls).
enum class RowText : std::uint8_t { system, shown };
void put_row_text(std::string_view text, int& columns, RowText kind);
// Writes a whole screen row: text from column 1 (cut at the last column, never
// inside a character), then blanks.
void draw_plain_row(int row, std::string_view text);
// Writes on the screen's last row that the text could not be read to its end,
// when memory ran out while loading; the viewer draws nothing else there.
void draw_load_notice();
// Draws the header, the text rows and the notice.
void redraw_screen();
