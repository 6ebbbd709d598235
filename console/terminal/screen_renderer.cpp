#include "console/terminal/screen_renderer.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/terminal/line_drawing.hpp"
#include "console/terminal/terminal_characters.hpp"
#include "console/terminal/terminal_sequences.hpp"

namespace {

// The most passes over a row: a write that cuts a wide character on the
// terminal erases its other half, which the next pass draws again.
constexpr int row_passes = 3;

// The terminal erases the other half of a wide character that a write cuts.
void note_written(ScreenModel& shown, int row, int column, const ScreenCell& cell)
{
    ScreenCell& old = cell_at(shown, row, column);
    if (old.kind == CellKind::pair_first && cell.kind != CellKind::pair_first && column < shown.columns)
        cell_at(shown, row, column + 1).kind = CellKind::lone;
    if (old.kind == CellKind::pair_second && cell.kind != CellKind::pair_second && column > 1)
        cell_at(shown, row, column - 1).kind = CellKind::lone;
    old = cell;
    old.drawn = true;
}

// Without line wrap the cursor stays in the terminal's last column.
void advance_cursor(TerminalRenderer& renderer, int columns)
{
    renderer.cursor_column += columns;
    if (renderer.cursor_column <= renderer.shown.columns)
        return;
    if (renderer.wrap == KnownFlag::off && renderer.terminal_columns == renderer.shown.columns)
        renderer.cursor_column = renderer.shown.columns;
    else
        renderer.cursor_row = 0;
}

void emit_pair(TerminalRenderer& renderer, const ScreenModel& model, int row, int column)
{
    const ScreenCell& first = cell_at(model, row, column);
    const ScreenCell& second = cell_at(model, row, column + 1);
    compose_attributes(renderer, first.foreground, first.reverse);
    compose_cursor_move(renderer, row, column);
    const std::size_t start = renderer.output.size();
    if (append_pair_character(renderer.output, renderer.encoding, first.first, first.second,
                              renderer.ambiguous_columns)) {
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
    note_written(renderer.shown, row, column + 1, second);
    note_written(renderer.shown, row, column, first);
}

void emit_single(TerminalRenderer& renderer, const ScreenCell& cell, int row, int column)
{
    compose_attributes(renderer, cell.foreground, cell.reverse);
    compose_cursor_move(renderer, row, column);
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
        const ScreenCell& have = cell_at(renderer.shown, row, column + k);
        if (!have.drawn || !same_look(have, cell_at(model, row, column + k)))
            return false;
    }
    return true;
}

// Erasing to the end of a row costs this many bytes: ESC [ K.
constexpr int erase_bytes = 3;

bool is_plain_blank(const ScreenCell& cell)
{
    return cell.drawn && cell.kind == CellKind::byte && cell.first == ' ' && cell.foreground == 0 && !cell.reverse;
}

// The first column from which the row holds plain blanks to its end.
int blank_tail(const ScreenModel& model, int row)
{
    int column = model.columns;
    while (column >= 1 && is_plain_blank(cell_at(model, row, column)))
        --column;
    return column + 1;
}

// The last column from column on that the terminal does not show as the model has it; 0 when none.
int last_difference(const TerminalRenderer& renderer, const ScreenModel& model, int row, int column)
{
    for (int last = model.columns; last >= column; --last)
        if (!shown_as_wanted(renderer, model, row, last, 1))
            return last;
    return 0;
}

// Erases from column to the end of the row, where that is shorter than blanks;
// false when the blanks are left to be written.
bool erase_tail(TerminalRenderer& renderer, const ScreenModel& model, int row, int column)
{
    const int last = last_difference(renderer, model, row, column);
    if (last - column + 1 <= erase_bytes)
        return false;
    compose_attributes(renderer, 0, false);
    compose_cursor_move(renderer, row, column);
    renderer.output.append("\x1b[K");
    ScreenCell& first = cell_at(renderer.shown, row, column);
    if (first.kind == CellKind::pair_second && column > 1)
        cell_at(renderer.shown, row, column - 1).kind = CellKind::lone;
    for (int k = column; k <= renderer.shown.columns; ++k)
        cell_at(renderer.shown, row, k) = cell_at(model, row, k);
    return true;
}

// A cursor move forward costs at least this many bytes: ESC [ n C.
constexpr int forward_move_bytes = 4;

// The bytes that writing the cell at column (a whole pair at its first half)
// takes; 0 for a cell that cannot simply be written again.
int rewrite_bytes(const TerminalRenderer& renderer, const ScreenModel& model, int row, int column)
{
    const ScreenCell& cell = cell_at(model, row, column);
    if (!renderer.attributes_known || cell.foreground != renderer.foreground || cell.reverse != renderer.reverse)
        return 0;
    if (cell.kind == CellKind::byte && cell.first >= 0x20 && cell.first < 0x7F)
        return 1;
    if (cell.kind != CellKind::pair_first || column == model.columns)
        return 0;
    std::string bytes;
    if (!append_pair_character(bytes, renderer.encoding, cell.first, cell.second, renderer.ambiguous_columns))
        return 0;
    return static_cast<int>(bytes.size());
}

// Whether writing the unchanged cells from column on again, where the cursor
// stands, up to the next cell to write, is no dearer than moving over them.
bool cheaper_than_a_move(const TerminalRenderer& renderer, const ScreenModel& model, int row, int column)
{
    if (renderer.cursor_row != row || renderer.cursor_column != column)
        return false;
    int cost = 0;
    for (int k = column; k <= model.columns && cost <= forward_move_bytes;) {
        const ScreenCell& cell = cell_at(model, row, k);
        const int width = cell.kind == CellKind::pair_first && k < model.columns ? 2 : 1;
        if (!cell.drawn)
            return false;
        if (!shown_as_wanted(renderer, model, row, k, width))
            return k > column;
        const int bytes = rewrite_bytes(renderer, model, row, k);
        if (bytes == 0)
            return false;
        cost += bytes;
        k += width;
    }
    return false;
}

// One pass over a row; false when it had nothing to write.
bool render_row(TerminalRenderer& renderer, const ScreenModel& model, int row)
{
    bool wrote = false;
    const int tail = blank_tail(model, row);
    for (int column = 1; column <= model.columns; ++column) {
        if (column == tail) {
            if (last_difference(renderer, model, row, column) == 0)
                break;
            if (erase_tail(renderer, model, row, column))
                return true;
        }
        const ScreenCell& want = cell_at(model, row, column);
        if (!want.drawn || want.kind == CellKind::pair_second)
            continue;
        const bool pair = want.kind == CellKind::pair_first && column < model.columns;
        if (shown_as_wanted(renderer, model, row, column, pair ? 2 : 1) &&
            !cheaper_than_a_move(renderer, model, row, column))
            continue;
        if (pair)
            emit_pair(renderer, model, row, column);
        else
            emit_single(renderer, want, row, column);
        wrote = true;
    }
    return wrote;
}

// A screen cleared since the last update is cleared on the terminal too, so
// that its blanks need not be sent.
void render_clear(TerminalRenderer& renderer, const ScreenModel& model)
{
    if (model.clears == renderer.clears_seen)
        return;
    renderer.clears_seen = model.clears;
    compose_terminal_clear(renderer);
}

// Whether a double-byte character on the terminal stands across the edge
// between columns edge - 1 and edge of the row.
bool pair_across(const TerminalRenderer& renderer, int row, int edge)
{
    return edge > 1 && edge <= renderer.shown.columns && cell_at(renderer.shown, row, edge).kind == CellKind::pair_second;
}

// Moves the rows' contents left or right by deleting or inserting characters
// at their start; a row where a character would be cut is left to be redrawn.
void render_column_move(TerminalRenderer& renderer, ScrollDirection direction, int amount, const ScreenRectangle& area)
{
    const bool left = direction == ScrollDirection::left;
    compose_attributes(renderer, 0, false);
    for (int row = area.top; row <= area.bottom; ++row) {
        if (pair_across(renderer, row, left ? amount + 1 : renderer.shown.columns - amount + 1))
            continue;
        compose_cursor_move(renderer, row, 1);
        append_sequence(renderer.output, amount, left ? 'P' : '@');
        scroll_model_region(renderer.shown, direction, amount, {row, 1, row, renderer.shown.columns});
    }
}

// The length of the character at text[at] that a run of is sent once and
// repeated, as the terminal repeats: a printable ASCII one, or a stroke that
// carries a ruled line in one column; 0 for any other.
std::size_t repeatable_length(const TerminalRenderer& renderer, std::string_view text, std::size_t at)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte < 0x7F)
        return renderer.repeats_ascii ? 1 : 0;
    if (!renderer.repeats_others || renderer.ambiguous_columns != 1)
        return 0;
    for (const std::string_view stroke : {std::string_view("\u2500"), std::string_view("\u2501")})
        if (text.substr(at, stroke.size()) == stroke)
            return stroke.size();
    return 0;
}

// Sends a run of one character once and has the terminal repeat it, where
// that is shorter, in what was composed from `from` on.
void compress_repeats(TerminalRenderer& renderer, std::size_t from)
{
    const std::string composed = renderer.output.substr(from);
    std::string out;
    std::size_t at = 0;
    while (at < composed.size()) {
        if (composed[at] == '\x1b') {
            const std::size_t length = escape_sequence_length(composed, at);
            out.append(composed, at, length);
            at += length;
            continue;
        }
        // In the line-drawing set too, the terminal repeats the byte as it
        // draws it.
        const std::size_t length = repeatable_length(renderer, composed, at);
        if (length == 0) {
            out.push_back(composed[at++]);
            continue;
        }
        const std::string_view character = std::string_view(composed).substr(at, length);
        std::size_t count = 1;
        while (std::string_view(composed).substr(at + count * length, length) == character)
            ++count;
        std::string repeat = "\x1b[";
        append_number(repeat, static_cast<int>(count - 1));
        repeat.push_back('b');
        out.append(character);
        if (count > 1 && repeat.size() < (count - 1) * length)
            out.append(repeat);
        else
            out.append(composed, at + length, (count - 1) * length);
        at += count * length;
    }
    renderer.output.resize(from);
    renderer.output.append(out);
}

}  // namespace

void start_renderer(TerminalRenderer& renderer, int rows, int columns, TerminalEncoding encoding)
{
    reset_screen_model(renderer.shown, rows, columns);
    renderer.terminal_columns = renderer.shown.columns;
    renderer.clears_seen = 0;
    renderer.encoding = encoding;
    renderer.output.clear();
    forget_terminal_picture(renderer);
}

void forget_terminal_picture(TerminalRenderer& renderer)
{
    forget_drawn_cells(renderer.shown);
    renderer.lead_waiting = false;
    forget_terminal_modes(renderer);
}

void forget_terminal_modes(TerminalRenderer& renderer)
{
    renderer.cursor_row = 0;
    renderer.attributes_known = false;
    renderer.wrap = KnownFlag::unknown;
    renderer.cursor_visible = KnownFlag::unknown;
}

void compose_terminal_clear(TerminalRenderer& renderer)
{
    compose_attributes(renderer, 0, false);
    renderer.output.append("\x1b[2J");
    ScreenCell blank;
    blank.drawn = true;
    for (int row = 1; row <= renderer.shown.rows; ++row)
        std::fill_n(renderer.shown.cells[row - 1].begin(), renderer.shown.columns, blank);
}

void render_changes(TerminalRenderer& renderer, const ScreenModel& model)
{
    const std::size_t start = renderer.output.size();
    render_clear(renderer, model);
    compose_mode(renderer, renderer.wrap, model.wrap, "\x1b[?7h", "\x1b[?7l");
    compose_mode(renderer, renderer.cursor_visible, false, "\x1b[?25h", "\x1b[?25l");
    for (int row = 1; row <= model.rows; ++row) {
        int pass = 0;
        while (pass < row_passes && render_row(renderer, model, row))
            ++pass;
    }
    if (model.cursor_visible) {
        compose_cursor_move(renderer, model.cursor_row, model.cursor_column);
        compose_mode(renderer, renderer.cursor_visible, true, "\x1b[?25h", "\x1b[?25l");
    }
    if (renderer.line_drawing && renderer.encoding == TerminalEncoding::utf8 && renderer.ambiguous_columns == 1)
        shift_to_line_drawing(renderer.output, start);
    if (renderer.repeats_ascii || renderer.repeats_others)
        compress_repeats(renderer, start);
}

void render_scroll(TerminalRenderer& renderer, ScrollDirection direction, int amount, const ScreenRectangle& area)
{
    const bool vertical = direction == ScrollDirection::up || direction == ScrollDirection::down;
    if (area.left != 1 || area.right != renderer.shown.columns || amount <= 0)
        return;
    if (!vertical) {
        // Deleting characters pulls in whatever stands right of the model.
        if (renderer.terminal_columns == renderer.shown.columns)
            render_column_move(renderer, direction, amount, area);
        return;
    }
    // The lines the terminal uncovers take the attributes in use: plain ones.
    compose_attributes(renderer, 0, false);
    renderer.output.append("\x1b[");
    append_number(renderer.output, area.top);
    renderer.output.push_back(';');
    append_number(renderer.output, area.bottom);
    renderer.output.push_back('r');
    append_sequence(renderer.output, amount, direction == ScrollDirection::up ? 'S' : 'T');
    renderer.output.append("\x1b[r");
    renderer.cursor_row = 0;  // setting the region homes the cursor
    scroll_model_region(renderer.shown, direction, amount, area);
}

void render_cursor(TerminalRenderer& renderer, int row, int column)
{
    renderer.cursor_row = 0;
    compose_cursor_move(renderer, row, column);
}
