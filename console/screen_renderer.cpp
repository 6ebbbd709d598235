/*
 * Brings the terminal in line with a ScreenModel by writing only the cells that differ. The
 * renderer keeps its own model, shown, of what the terminal holds, and each write is appended to
 * output and noted in shown together, so the two must never be changed apart. start_renderer comes
 * first; render_changes then compares row by row. A cursor_row of 0 means that the terminal's
 * cursor position is not known.
 */
#include "console/screen_renderer.hpp"

#include <string>
#include <string_view>

#include "console/terminal_characters.hpp"
#include "console/terminal_sequences.hpp"

namespace {

// The most passes over a row: a write that cuts a wide character on the
// terminal erases its other half, which the next pass draws again.
constexpr int row_passes = 3;

// The terminal erases the other half of a wide character that a write cuts.
void note_written(ScreenModel& shown, int row, int column, const ScreenCell& cell)
{
    // A half marked lone no longer looks like the pair half that is wanted, so a later pass finds
    // and redraws it. A half replaced by the same kind of half leaves its neighbour alone, since
    // emit_pair notes both columns.
    ScreenCell& old = cell_at(shown, row, column);
    if (old.kind == CellKind::pair_first && cell.kind != CellKind::pair_first && column < shown.columns)
        cell_at(shown, row, column + 1).kind = CellKind::lone;
    if (old.kind == CellKind::pair_second && cell.kind != CellKind::pair_second && column > 1)
        cell_at(shown, row, column - 1).kind = CellKind::lone;
    old = cell;
    old.drawn = true;
}

void advance_cursor(TerminalRenderer& renderer, int columns)
{
    renderer.cursor_column += columns;
    // Past the last column the position is taken as unknown. On 80 columns, a pair written at
    // column 79 gives 81, so the next write has to place the cursor anew.
    if (renderer.cursor_column > renderer.shown.columns)
        renderer.cursor_row = 0;
}

void emit_pair(TerminalRenderer& renderer, const ScreenModel& model, int row, int column)
{
    const ScreenCell& first = cell_at(model, row, column);
    const ScreenCell& second = cell_at(model, row, column + 1);
    compose_attributes(renderer, first.foreground, first.reverse);
    compose_cursor_move(renderer, row, column);
    // Marks where the character's bytes begin, so that they can be taken out and put back behind
    // the blank.
    const std::size_t start = renderer.output.size();
    if (append_pair_character(renderer.output, renderer.encoding, first.first, first.second)) {
        advance_cursor(renderer, 2);
    } else {
        // Blank the right column first, then write the character over both
        // columns and place the cursor behind them ourselves: the terminal's
        // own idea of its width does not shift the row.
        const std::string character = renderer.output.substr(start);
        renderer.output.resize(start);
        compose_cursor_move(renderer, row, column + 1);
        renderer.output.push_back(' ');
        renderer.cursor_row = 0;
        compose_cursor_move(renderer, row, column);
        renderer.output.append(character);
        renderer.cursor_row = 0;
    }
    // Both halves are noted just as the model has them, so the next comparison finds them equal.
    note_written(renderer.shown, row, column + 1, second);
    note_written(renderer.shown, row, column, first);
}

void emit_single(TerminalRenderer& renderer, const ScreenCell& cell, int row, int column)
{
    compose_attributes(renderer, cell.foreground, cell.reverse);
    compose_cursor_move(renderer, row, column);
    // Everything but a byte or a control becomes a blank, including a pair_first in the last
    // column, which render_row sends here for want of a right column.
    if (cell.kind == CellKind::byte)
        append_single_character(renderer.output, renderer.encoding, cell.first);
    else
        renderer.output.push_back(cell.kind == CellKind::control ? static_cast<char>(control_placeholder) : ' ');
    advance_cursor(renderer, 1);
    note_written(renderer.shown, row, column, cell);
}

bool shown_as_wanted(const TerminalRenderer& renderer, const ScreenModel& model, int row, int column, int width)
{
    for (int k = 0; k < width; ++k) {
        // A cell that is not drawn never counts as a match, even when it holds the same blank: the
        // terminal may show something else there.
        const ScreenCell& have = cell_at(renderer.shown, row, column + k);
        if (!have.drawn || !same_look(have, cell_at(model, row, column + k)))
            return false;
    }
    return true;
}

// One pass over a row; false when it had nothing to write.
bool render_row(TerminalRenderer& renderer, const ScreenModel& model, int row)
{
    bool wrote = false;
    for (int column = 1; column <= model.columns; ++column) {
        const ScreenCell& want = cell_at(model, row, column);
        // Cells the program has not written keep what the terminal shows. A right half is written
        // along with its left one.
        if (!want.drawn || want.kind == CellKind::pair_second)
            continue;
        const bool pair = want.kind == CellKind::pair_first && column < model.columns;
        if (shown_as_wanted(renderer, model, row, column, pair ? 2 : 1))
            continue;
        if (pair)
            emit_pair(renderer, model, row, column);
        else
            emit_single(renderer, want, row, column);
        wrote = true;
    }
    return wrote;
}

}  // namespace

void start_renderer(TerminalRenderer& renderer, int rows, int columns, TerminalEncoding encoding)
{
    reset_screen_model(renderer.shown, rows, columns);
    renderer.encoding = encoding;
    renderer.output.clear();
    // Must follow the reset: it also marks cursor, attributes and modes as unknown, which the
    // reset of shown does not touch.
    forget_terminal_picture(renderer);
}

void forget_terminal_picture(TerminalRenderer& renderer)
{
    forget_drawn_cells(renderer.shown);
    renderer.lead_waiting = false;
    forget_terminal_modes(renderer);
}

// Leaves the cells in shown as they are, so the text is not written again, only the modes,
// attributes and cursor position.
void forget_terminal_modes(TerminalRenderer& renderer)
{
    renderer.cursor_row = 0;
    renderer.attributes_known = false;
    renderer.wrap = KnownFlag::unknown;
    renderer.cursor_visible = KnownFlag::unknown;
}

// The model is expected to have the size given to start_renderer, as cells are compared at the
// same row and column.
void render_changes(TerminalRenderer& renderer, const ScreenModel& model)
{
    compose_mode(renderer, renderer.wrap, model.wrap, "\x1b[?7h", "\x1b[?7l");
    // The cursor is hidden while cells are written and comes back only after it has been moved to
    // its final place.
    compose_mode(renderer, renderer.cursor_visible, false, "\x1b[?25h", "\x1b[?25l");
    for (int row = 1; row <= model.rows; ++row) {
        int pass = 0;
        // Stops at the first pass that writes nothing, so an unchanged row costs one comparison.
        while (pass < row_passes && render_row(renderer, model, row))
            ++pass;
    }
    if (model.cursor_visible) {
        compose_cursor_move(renderer, model.cursor_row, model.cursor_column);
        compose_mode(renderer, renderer.cursor_visible, true, "\x1b[?25h", "\x1b[?25l");
    }
}

void render_scroll(TerminalRenderer& renderer, ScrollDirection direction, int amount, const ScreenRectangle& area)
{
    const bool vertical = direction == ScrollDirection::up || direction == ScrollDirection::down;
    // Other scrolls send nothing and leave shown as it was; render_changes then rewrites the cells
    // that differ.
    if (!vertical || area.left != 1 || area.right != renderer.shown.columns || amount <= 0)
        return;
    // The lines the terminal uncovers take the attributes in use: plain ones.
    compose_attributes(renderer, 0, false);
    // For rows 3 to 10 moved up by 2, the region is set to 3;10, S scrolls it by 2, and the bare r
    // gives the whole screen back.
    renderer.output.append("\x1b[");
    append_number(renderer.output, area.top);
    renderer.output.push_back(';');
    append_number(renderer.output, area.bottom);
    renderer.output.push_back('r');
    append_sequence(renderer.output, amount, direction == ScrollDirection::up ? 'S' : 'T');
    renderer.output.append("\x1b[r");
    renderer.cursor_row = 0;  // setting the region homes the cursor
    // The same move is made in shown, so the moved rows are not taken for changes and written
    // again.
    scroll_model_region(renderer.shown, direction, amount, area);
}

void render_cursor(TerminalRenderer& renderer, int row, int column)
{
    // Forgets the position first, so that the move does not rest on an old idea of where the
    // cursor is.
    renderer.cursor_row = 0;
    compose_cursor_move(renderer, row, column);
}
