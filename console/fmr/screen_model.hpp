// The console's screen as the programs see it: rows by columns of cells, each a
// byte or one half of a Shift-JIS double-byte character, with its attributes,
// and the cursor, the line wrap and the cursor's visibility.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "console/fmr/console_sequences.hpp"

// The largest screen kept, in rows and in columns; a larger terminal is clipped.
inline constexpr int screen_rows_capacity = 255;
inline constexpr int screen_columns_capacity = 253;

// The one-column stand-in for a control byte that has no meaning on the console.
inline constexpr std::uint8_t control_placeholder = '?';

enum class CellKind : std::uint8_t {
    byte,         // a one-column character
    lone,         // a byte of a pair cut at an edge, its partner not shown: one blank column
    control,      // a byte that cannot be shown (a control, a lead byte no trail
                  // byte follows): one placeholder column
    pair_first,   // the left column of a double-byte character
    pair_second,  // its right column
};

struct ScreenCell {
    std::uint8_t first = ' ';   // the byte, or the lead byte of a pair
    std::uint8_t second = 0;    // the trail byte of a pair
    CellKind kind = CellKind::byte;
    std::uint8_t foreground = 0;  // 0 (the terminal's own), 31, 36 or 37
    bool reverse = false;
    bool drawn = false;  // written since the terminal's contents were last unknown
};

// True when two cells show the same thing (drawn or not).
bool same_look(const ScreenCell& a, const ScreenCell& b);

using ScreenRow = std::array<ScreenCell, screen_columns_capacity>;

struct ScreenModel {
    int rows = 0;
    int columns = 0;
    std::array<ScreenRow, screen_rows_capacity> cells{};  // cells[row - 1][column - 1]
    int cursor_row = 1;
    int cursor_column = 1;
    bool wrap = true;
    bool cursor_visible = true;
    std::uint8_t foreground = 0;
    bool reverse = false;
    std::uint32_t clears = 0;  // how often the screen was cleared since it was made
    int lead_row = 0;     // where the lead byte waiting for its trail byte stands
    int lead_column = 0;
    SequenceParser parser;
};

// The rectangle moves of the console: up and down by lines, right and left by columns.
enum class ScrollDirection : std::uint8_t { up = 0, down = 1, right = 2, left = 3 };

struct ScreenRectangle {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
};

// The cell at row, column (1-based, within the screen).
ScreenCell& cell_at(ScreenModel& model, int row, int column);
const ScreenCell& cell_at(const ScreenModel& model, int row, int column);
// A blank screen of rows by columns (clipped to the capacities), nothing drawn yet.
void reset_screen_model(ScreenModel& model, int rows, int columns);
// Writes one byte of the console stream at the cursor.
void put_model_byte(ScreenModel& model, std::uint8_t byte);
// Writes one byte of a text, which never acts as a control.
void put_model_text_byte(ScreenModel& model, std::uint8_t byte);
// Writes one byte of a double-byte character whose other byte is not shown:
// one blank column.
void put_model_cut_byte(ScreenModel& model, std::uint8_t byte);
// Carries out one event of the console stream.
void apply_console_event(ScreenModel& model, const ConsoleEvent& event);
// Places the cursor (1-based), kept within the screen.
void locate_model_cursor(ScreenModel& model, int row, int column);
// Moves the rectangle's contents by amount; the uncovered cells become blank.
void scroll_model_region(ScreenModel& model, ScrollDirection direction, int amount, const ScreenRectangle& area);
// Marks every cell as not drawn: what the screen shows is no longer known.
void forget_drawn_cells(ScreenModel& model);
// Makes every half pair whose partner is gone a lone cell.
void repair_pairs(ScreenRow& row, int columns);
// The bytes a row shows (1-based), lone bytes as blanks, controls as the placeholder.
std::string screen_row_bytes(const ScreenModel& model, int row);
