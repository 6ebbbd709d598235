#include "console/screen_renderer.hpp"

#include <array>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <string_view>

#include "platform/sjis_to_utf8.hpp"

namespace {

// The most passes over a row: a write that cuts a wide character on the
// terminal erases its other half, which the next pass draws again.
constexpr int row_passes = 3;

// Character sets whose terminals show Shift-JIS bytes as they stand.
constexpr std::array<std::string_view, 5> shift_jis_codesets{"SHIFT_JIS", "SJIS", "CP932", "SHIFT-JIS", "WINDOWS-31J"};

ScreenCell& cell_at(ScreenModel& model, int row, int column)
{
    return model.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

const ScreenCell& cell_at(const ScreenModel& model, int row, int column)
{
    return model.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void append_number(std::string& out, int number)
{
    std::array<char, 12> digits{};
    std::snprintf(digits.data(), digits.size(), "%d", number);
    out.append(digits.data());
}

void move_to(TerminalRenderer& renderer, int row, int column)
{
    if (renderer.cursor_row == row && renderer.cursor_column == column)
        return;
    renderer.output.append("\x1b[");
    append_number(renderer.output, row);
    renderer.output.push_back(';');
    append_number(renderer.output, column);
    renderer.output.push_back('H');
    renderer.cursor_row = row;
    renderer.cursor_column = column;
}

void use_attributes(TerminalRenderer& renderer, std::uint8_t foreground, bool reverse)
{
    if (renderer.attributes_known && renderer.foreground == foreground && renderer.reverse == reverse)
        return;
    renderer.output.append("\x1b[0");
    if (reverse)
        renderer.output.append(";7");
    if (foreground != 0) {
        renderer.output.push_back(';');
        append_number(renderer.output, foreground);
    }
    renderer.output.push_back('m');
    renderer.attributes_known = true;
    renderer.foreground = foreground;
    renderer.reverse = reverse;
}

// The columns the terminal itself gives the UTF-8 character in text.
int terminal_width_of(std::string_view text)
{
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
    if (length == 0 || length > text.size())
        return -1;
    return wcwidth(character);
}

bool is_printable_ascii(std::uint8_t byte)
{
    return byte >= 0x20 && byte < 0x7F;
}

bool is_half_width_katakana(std::uint8_t byte)
{
    return byte >= 0xA1 && byte <= 0xDF;
}

// Appends a one-column character of the text.
void append_single(TerminalRenderer& renderer, std::uint8_t byte)
{
    const char character = static_cast<char>(byte);
    if (is_printable_ascii(byte)) {
        renderer.output.push_back(character);
    } else if (is_half_width_katakana(byte) && renderer.encoding == TerminalEncoding::shift_jis) {
        renderer.output.push_back(character);
    } else if (!is_half_width_katakana(byte) || renderer.encoding != TerminalEncoding::utf8 ||
               !append_utf8_of_sjis(std::string_view(&character, 1), renderer.output)) {
        renderer.output.push_back(static_cast<char>(control_placeholder));
    }
}

// Appends a double-byte character; false when the terminal may give it a width
// other than two columns, so the caller must place the cursor behind it itself.
bool append_pair(TerminalRenderer& renderer, std::uint8_t lead, std::uint8_t trail)
{
    const std::array<char, 2> pair{static_cast<char>(lead), static_cast<char>(trail)};
    if (renderer.encoding == TerminalEncoding::shift_jis) {
        renderer.output.append(pair.data(), pair.size());
        return true;
    }
    if (renderer.encoding == TerminalEncoding::ascii) {
        renderer.output.append(2, static_cast<char>(control_placeholder));
        return true;
    }
    // A pair that does not decode shows as the geta mark.
    const std::size_t start = renderer.output.size();
    renderer.output.append(sjis_text_to_utf8(std::string_view(pair.data(), pair.size())));
    return terminal_width_of(std::string_view(renderer.output).substr(start)) == 2;
}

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

void advance_cursor(TerminalRenderer& renderer, int columns)
{
    renderer.cursor_column += columns;
    if (renderer.cursor_column > renderer.shown.columns)
        renderer.cursor_row = 0;
}

void emit_pair(TerminalRenderer& renderer, const ScreenModel& model, int row, int column)
{
    const ScreenCell& first = cell_at(model, row, column);
    const ScreenCell& second = cell_at(model, row, column + 1);
    use_attributes(renderer, first.foreground, first.reverse);
    move_to(renderer, row, column);
    const std::size_t start = renderer.output.size();
    if (append_pair(renderer, first.first, first.second)) {
        advance_cursor(renderer, 2);
    } else {
        // Blank the right column first, then write the character over both
        // columns and place the cursor behind them ourselves: the terminal's
        // own idea of its width does not shift the row.
        const std::string character = renderer.output.substr(start);
        renderer.output.resize(start);
        move_to(renderer, row, column + 1);
        renderer.output.push_back(' ');
        renderer.cursor_row = 0;
        move_to(renderer, row, column);
        renderer.output.append(character);
        renderer.cursor_row = 0;
    }
    note_written(renderer.shown, row, column + 1, second);
    note_written(renderer.shown, row, column, first);
}

void emit_single(TerminalRenderer& renderer, const ScreenCell& cell, int row, int column)
{
    use_attributes(renderer, cell.foreground, cell.reverse);
    move_to(renderer, row, column);
    if (cell.kind == CellKind::byte)
        append_single(renderer, cell.first);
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

// One pass over a row; false when it had nothing to write.
bool render_row(TerminalRenderer& renderer, const ScreenModel& model, int row)
{
    bool wrote = false;
    for (int column = 1; column <= model.columns; ++column) {
        const ScreenCell& want = cell_at(model, row, column);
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

void sync_mode(TerminalRenderer& renderer, KnownFlag& known, bool wanted, std::string_view on, std::string_view off)
{
    const KnownFlag flag = wanted ? KnownFlag::on : KnownFlag::off;
    if (known == flag)
        return;
    renderer.output.append(wanted ? on : off);
    known = flag;
}

void append_sequence(std::string& out, int number, char final_byte)
{
    out.append("\x1b[");
    append_number(out, number);
    out.push_back(final_byte);
}

void straight_pair(TerminalRenderer& renderer, std::uint8_t lead, std::uint8_t trail)
{
    // Without a known cursor position, a character the terminal may make one
    // column wide is followed by a blank, as its own width would have it.
    if (!append_pair(renderer, lead, trail))
        renderer.output.push_back(' ');
}

}  // namespace

TerminalEncoding locale_terminal_encoding()
{
    if (locale_is_utf8())
        return TerminalEncoding::utf8;
    const char* codeset = nl_langinfo(CODESET);
    for (const std::string_view name : shift_jis_codesets)
        if (codeset != nullptr && name == codeset)
            return TerminalEncoding::shift_jis;
    return TerminalEncoding::ascii;
}

void start_renderer(TerminalRenderer& renderer, int rows, int columns, TerminalEncoding encoding)
{
    reset_screen_model(renderer.shown, rows, columns);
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

void render_changes(TerminalRenderer& renderer, const ScreenModel& model)
{
    sync_mode(renderer, renderer.wrap, model.wrap, "\x1b[?7h", "\x1b[?7l");
    sync_mode(renderer, renderer.cursor_visible, false, "\x1b[?25h", "\x1b[?25l");
    for (int row = 1; row <= model.rows; ++row) {
        int pass = 0;
        while (pass < row_passes && render_row(renderer, model, row))
            ++pass;
    }
    if (model.cursor_visible) {
        move_to(renderer, model.cursor_row, model.cursor_column);
        sync_mode(renderer, renderer.cursor_visible, true, "\x1b[?25h", "\x1b[?25l");
    }
}

void render_scroll(TerminalRenderer& renderer, ScrollDirection direction, int amount, const ScreenRectangle& area)
{
    const bool vertical = direction == ScrollDirection::up || direction == ScrollDirection::down;
    if (!vertical || area.left != 1 || area.right != renderer.shown.columns || amount <= 0)
        return;
    // The lines the terminal uncovers take the attributes in use: plain ones.
    use_attributes(renderer, 0, false);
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

void render_straight(TerminalRenderer& renderer, const ConsoleEvent& event)
{
    if (renderer.lead_waiting && event.action != ConsoleAction::complete_pair)
        renderer.output.push_back(' ');
    switch (event.action) {
    // The programs send modes and attributes only while they hold the screen:
    // written straight, such a sequence is a text's (a document name's), and
    // the terminal's modes stay the user's.
    case ConsoleAction::none:
    case ConsoleAction::show_lead:
    case ConsoleAction::wrap_off:
    case ConsoleAction::wrap_on:
    case ConsoleAction::cursor_hide:
    case ConsoleAction::cursor_show:
    case ConsoleAction::set_attribute: break;
    case ConsoleAction::show_byte: append_single(renderer, event.first); break;
    case ConsoleAction::complete_pair: straight_pair(renderer, event.first, event.second); break;
    case ConsoleAction::show_control: renderer.output.push_back(static_cast<char>(control_placeholder)); break;
    case ConsoleAction::line_feed: renderer.output.push_back('\n'); break;
    case ConsoleAction::carriage_return: renderer.output.push_back('\r'); break;
    case ConsoleAction::clear_screen: renderer.output.append("\x1b[H\x1b[2J"); break;
    }
    renderer.lead_waiting = event.action == ConsoleAction::show_lead;
    forget_terminal_modes(renderer);
}

void render_cursor(TerminalRenderer& renderer, int row, int column)
{
    renderer.cursor_row = 0;
    move_to(renderer, row, column);
}
