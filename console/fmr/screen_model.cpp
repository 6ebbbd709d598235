/*
 * Keeps a screen in memory by carrying out console events on a grid of cells. Bytes go through the
 * parser held in the model, and apply_console_event then writes cells, moves the cursor, scrolls
 * or changes modes. A double-byte character takes two cells, and each write or scroll that splits
 * one turns the orphaned half into a lone cell. reset_screen_model must come first, as it sets the
 * size that the other functions work within.
 */
#include "console/fmr/screen_model.hpp"

#include <algorithm>

// Rows and columns count from 1 and are not checked here; callers keep them within the screen.
ScreenCell& cell_at(ScreenModel& model, int row, int column)
{
    return model.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

const ScreenCell& cell_at(const ScreenModel& model, int row, int column)
{
    return model.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

namespace {

// A blank counts as drawn, because clearing or scrolling puts it there on purpose. Its attributes
// are the defaults, not the model's current colour or reverse.
ScreenCell blank_cell()
{
    ScreenCell cell;
    cell.drawn = true;
    return cell;
}

bool cursor_on_screen(const ScreenModel& model)
{
    return model.cursor_row >= 1 && model.cursor_row <= model.rows && model.cursor_column >= 1 &&
           model.cursor_column <= model.columns;
}

// Only the rows and columns in use are ever read: the rest of the capacity is
// left alone, as going over it all costs a start-up a good part of its time.
void clear_model(ScreenModel& model)
{
    for (int row = 1; row <= model.rows; ++row)
        std::fill_n(model.cells[row - 1].begin(), model.columns, blank_cell());
    model.cursor_row = 1;
    model.cursor_column = 1;
}

// Overwriting one half of a pair leaves the other half alone.
void write_cell(ScreenModel& model, int row, int column, ScreenCell cell)
{
    // Both neighbour checks need the old kind, so they come before the cell is replaced. The new
    // cell takes the model's current attributes, whatever the caller put in it.
    ScreenCell& old = cell_at(model, row, column);
    if (old.kind == CellKind::pair_first && column < model.columns)
        cell_at(model, row, column + 1).kind = CellKind::lone;
    if (old.kind == CellKind::pair_second && column > 1)
        cell_at(model, row, column - 1).kind = CellKind::lone;
    cell.foreground = model.foreground;
    cell.reverse = model.reverse;
    cell.drawn = true;
    old = cell;
}

void line_feed(ScreenModel& model)
{
    if (model.cursor_row < model.rows) {
        ++model.cursor_row;
        return;
    }
    // On the last row the cursor stays and the whole screen moves up by one, leaving a blank
    // bottom row.
    scroll_model_region(model, ScrollDirection::up, 1, {1, 1, model.rows, model.columns});
}

// Wrapping happens as soon as the last column is written, not at the next character: on 80
// columns, a byte at column 80 puts the cursor at column 1 of the next row. With wrap off the
// cursor stays at column 80, and the next byte overwrites that cell.
void advance_cursor(ScreenModel& model)
{
    if (model.cursor_column < model.columns) {
        ++model.cursor_column;
    } else if (model.wrap) {
        model.cursor_column = 1;
        line_feed(model);
    }
}

void show_cell(ScreenModel& model, CellKind kind, std::uint8_t byte)
{
    // On a screen of zero rows or columns the cursor still stands at 1, 1, which is outside it;
    // nothing is written then.
    if (!cursor_on_screen(model))
        return;
    ScreenCell cell;
    cell.kind = kind;
    cell.first = byte;
    write_cell(model, model.cursor_row, model.cursor_column, cell);
    advance_cursor(model);
}

// A lead byte shows the placeholder until its trail byte comes: one that no
// trail byte follows is a byte that cannot be shown, as any other.
void show_lead(ScreenModel& model, std::uint8_t lead)
{
    // Noted before show_cell, which moves the cursor on.
    model.lead_row = model.cursor_row;
    model.lead_column = model.cursor_column;
    show_cell(model, CellKind::control, lead);
}

// The trail byte joins the lead byte shown just before, when the pair fits there.
void complete_pair(ScreenModel& model, std::uint8_t lead, std::uint8_t trail)
{
    const int row = model.lead_row;
    const int column = model.lead_column;
    // Zero means no lead byte is waiting, so a position is used once at most and the range check
    // below turns away a second trail byte.
    model.lead_row = 0;
    if (row < 1 || row > model.rows || column < 1 || column > model.columns)
        return;
    // A pair that would stand across the screen's edge is cut there: its lead
    // byte alone, one blank.
    if (column == model.columns) {
        cell_at(model, row, column).kind = CellKind::lone;
        return;
    }
    // The pair is joined only while the cursor still stands right behind its lead byte.
    if (model.cursor_row != row || model.cursor_column != column + 1)
        return;
    // Both halves carry both bytes, which lets repair_pairs tell whether two neighbours belong
    // together. The right half goes first: anything write_cell does to the left column is then
    // replaced by the left half.
    ScreenCell half;
    half.first = lead;
    half.second = trail;
    half.kind = CellKind::pair_second;
    write_cell(model, row, column + 1, half);
    half.kind = CellKind::pair_first;
    write_cell(model, row, column, half);
    // The cursor already stands on the right column, so one more step takes it past the pair.
    advance_cursor(model);
}

// Colour and reverse are independent: 31 after 7 gives reversed text in colour 31, and only 0 ends
// the reverse.
void set_attribute(ScreenModel& model, int value)
{
    if (value == 0) {
        model.foreground = 0;
        model.reverse = false;
    } else if (value == 7) {
        model.reverse = true;
    } else {
        model.foreground = static_cast<std::uint8_t>(value);
    }
}

void copy_cells(ScreenRow& to, const ScreenRow& from, int from_column, int to_column, int count)
{
    std::copy_n(from.begin() + from_column - 1, count, to.begin() + to_column - 1);
}

// Rows are copied in the order that reads each one before it is overwritten: from the top when
// moving up, from the bottom when moving down. For rows 1 to 5 moved up by 2, rows 3, 4, 5 go to
// 1, 2, 3, then 4 and 5 become blank. An amount of the height or more blanks the whole area.
void scroll_rows(ScreenModel& model, ScrollDirection direction, int amount, const ScreenRectangle& area)
{
    const int width = area.right - area.left + 1;
    const int height = area.bottom - area.top + 1;
    const int moved = std::max(0, height - amount);
    for (int k = 0; k < moved; ++k) {
        const int to = direction == ScrollDirection::up ? area.top + k : area.bottom - k;
        const int from = direction == ScrollDirection::up ? to + amount : to - amount;
        copy_cells(model.cells[to - 1], model.cells[from - 1], area.left, area.left, width);
    }
    for (int k = moved; k < height; ++k) {
        const int row = direction == ScrollDirection::up ? area.top + k : area.bottom - k;
        std::fill_n(model.cells[row - 1].begin() + area.left - 1, width, blank_cell());
    }
}

void scroll_columns(ScreenModel& model, ScrollDirection direction, int amount, const ScreenRectangle& area)
{
    const int width = area.right - area.left + 1;
    const int moved = std::max(0, width - amount);
    for (int row = area.top; row <= area.bottom; ++row) {
        ScreenRow& cells = model.cells[row - 1];
        // Source and target columns overlap within the row, so the copy reads from an untouched
        // duplicate.
        const ScreenRow before = cells;
        // For columns 1 to 10 moved left by 3, moved is 7: columns 4 to 10 go to 1 to 7, and 8 to
        // 10 become blank. Moving right blanks 1 to 3 instead.
        if (direction == ScrollDirection::left) {
            copy_cells(cells, before, area.left + amount, area.left, moved);
            std::fill_n(cells.begin() + area.left - 1 + moved, width - moved, blank_cell());
        } else {
            copy_cells(cells, before, area.left, area.left + amount, moved);
            std::fill_n(cells.begin() + area.left - 1, width - moved, blank_cell());
        }
    }
}

}  // namespace

// The drawn flag is left out on purpose; the renderer tests it separately.
bool same_look(const ScreenCell& a, const ScreenCell& b)
{
    return a.first == b.first && a.second == b.second && a.kind == b.kind && a.foreground == b.foreground &&
           a.reverse == b.reverse;
}

void reset_screen_model(ScreenModel& model, int rows, int columns)
{
    model.rows = std::clamp(rows, 0, screen_rows_capacity);
    model.columns = std::clamp(columns, 0, screen_columns_capacity);
    model.wrap = true;
    model.cursor_visible = true;
    model.foreground = 0;
    model.reverse = false;
    model.lead_row = 0;
    model.parser = {};
    model.clears = 0;
    // The size must be set by now, as it bounds the clearing. The drawn marks are dropped
    // afterwards, because clear_model fills in blanks marked as drawn.
    clear_model(model);
    forget_drawn_cells(model);
}

// The parser stays in the model between calls, so a sequence or a pair may arrive in pieces.
void put_model_byte(ScreenModel& model, std::uint8_t byte)
{
    apply_console_event(model, feed_console_byte(model.parser, byte));
}

void put_model_text_byte(ScreenModel& model, std::uint8_t byte)
{
    apply_console_event(model, feed_text_byte(model.parser, byte));
}

void apply_console_event(ScreenModel& model, const ConsoleEvent& event)
{
    switch (event.action) {
    case ConsoleAction::none: break;
    case ConsoleAction::show_byte: show_cell(model, CellKind::byte, event.first); break;
    case ConsoleAction::show_lead: show_lead(model, event.first); break;
    case ConsoleAction::complete_pair: complete_pair(model, event.first, event.second); break;
    case ConsoleAction::show_control: show_cell(model, CellKind::control, event.first); break;
    case ConsoleAction::line_feed: line_feed(model); break;
    case ConsoleAction::carriage_return: model.cursor_column = 1; break;
    case ConsoleAction::clear_screen:
        clear_model(model);
        ++model.clears;
        break;
    case ConsoleAction::wrap_off: model.wrap = false; break;
    case ConsoleAction::wrap_on: model.wrap = true; break;
    case ConsoleAction::cursor_hide: model.cursor_visible = false; break;
    case ConsoleAction::cursor_show: model.cursor_visible = true; break;
    case ConsoleAction::set_attribute: set_attribute(model, event.value); break;
    }
}

void locate_model_cursor(ScreenModel& model, int row, int column)
{
    // The upper bound is raised to at least 1, as std::clamp needs its low bound no greater than
    // its high one. On 80 columns, 0 becomes 1 and 100 becomes 80.
    model.cursor_row = std::clamp(row, 1, std::max(model.rows, 1));
    model.cursor_column = std::clamp(column, 1, std::max(model.columns, 1));
    // A lead byte left alone before the move pairs with nothing written after it.
    model.lead_row = 0;
    if (model.parser.state == SequenceParser::State::after_lead)
        model.parser.state = SequenceParser::State::text;
}

void put_model_cut_byte(ScreenModel& model, std::uint8_t byte)
{
    // Any pair or sequence under way is given up, so the next byte is read as fresh text.
    model.lead_row = 0;
    model.parser.state = SequenceParser::State::text;
    show_cell(model, CellKind::lone, byte);
}

void scroll_model_region(ScreenModel& model, ScrollDirection direction, int amount, const ScreenRectangle& area)
{
    const ScreenRectangle clipped{std::max(area.top, 1), std::max(area.left, 1), std::min(area.bottom, model.rows),
                                  std::min(area.right, model.columns)};
    if (amount <= 0 || clipped.top > clipped.bottom || clipped.left > clipped.right)
        return;
    if (direction == ScrollDirection::up || direction == ScrollDirection::down)
        scroll_rows(model, direction, amount, clipped);
    else
        scroll_columns(model, direction, amount, clipped);
    // The area's edge can cut a pair in two and leave one half outside it, so the whole row is
    // checked, not just the columns moved.
    for (int row = clipped.top; row <= clipped.bottom; ++row)
        repair_pairs(model.cells[row - 1], model.columns);
}

void forget_drawn_cells(ScreenModel& model)
{
    for (int row = 1; row <= model.rows; ++row)
        for (int column = 1; column <= model.columns; ++column)
            cell_at(model, row, column).drawn = false;
}

void repair_pairs(ScreenRow& row, int columns)
{
    int column = 0;
    while (column < columns) {
        ScreenCell& cell = row[static_cast<std::size_t>(column)];
        // Kinds alone are not enough: a scroll can bring the left half of one character next to
        // the right half of another, and only equal bytes show that they match.
        const bool paired = cell.kind == CellKind::pair_first && column + 1 < columns &&
                            row[column + 1].kind == CellKind::pair_second && row[column + 1].first == cell.first &&
                            row[column + 1].second == cell.second;
        if (paired) {
            column += 2;
            continue;
        }
        if (cell.kind == CellKind::pair_first || cell.kind == CellKind::pair_second)
            cell.kind = CellKind::lone;
        ++column;
    }
}

// A pair gives its two bytes at its first column and none at its second, so a row with whole pairs
// has as many bytes as columns. A row outside the screen gives an empty string.
std::string screen_row_bytes(const ScreenModel& model, int row)
{
    std::string bytes;
    if (row < 1 || row > model.rows)
        return bytes;
    for (int column = 0; column < model.columns; ++column) {
        const ScreenCell& cell = model.cells[row - 1][column];
        switch (cell.kind) {
        case CellKind::byte: bytes.push_back(static_cast<char>(cell.first)); break;
        case CellKind::lone: bytes.push_back(' '); break;
        case CellKind::control: bytes.push_back(static_cast<char>(control_placeholder)); break;
        case CellKind::pair_first:
            bytes.push_back(static_cast<char>(cell.first));
            bytes.push_back(static_cast<char>(cell.second));
            break;
        case CellKind::pair_second: break;
        }
    }
    return bytes;
}
