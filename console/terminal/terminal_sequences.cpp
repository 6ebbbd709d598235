#include "console/terminal/terminal_sequences.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

void append_number(std::string& out, int number)
{
    std::array<char, 12> digits{};
    std::snprintf(digits.data(), digits.size(), "%d", number);
    out.append(digits.data());
}

void append_sequence(std::string& out, int number, char final_byte)
{
    out.append("\x1b[");
    append_number(out, number);
    out.push_back(final_byte);
}

std::size_t escape_sequence_length(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1;
    if (end < text.size() && text[end] == '[') {
        ++end;
        while (end < text.size() && (text[end] < 0x40 || text[end] > 0x7E))
            ++end;
    } else if (end < text.size() && text[end] == '(') {
        ++end;
    }
    return std::min(end + 1, text.size()) - at;
}

namespace {

// ESC [ row ; column H, the column left out when it is the first.
std::string cursor_position(int row, int column)
{
    std::string move = "\x1b[";
    append_number(move, row);
    if (column > 1) {
        move.push_back(';');
        append_number(move, column);
    }
    move.push_back('H');
    return move;
}

// The shortest way from where the cursor is known to stand: a carriage return
// for the row's start, with a line feed for the next row's (the line feed alone
// where the terminal's settings return it too; the scroll region is the whole
// screen, so a line feed above the last row never scrolls), or
// forward along the row.
std::string shortest_move(const TerminalRenderer& renderer, int row, int column)
{
    std::string move = cursor_position(row, column);
    if (renderer.cursor_row == 0)
        return move;
    std::string relative;
    if (column == 1 && row == renderer.cursor_row)
        relative = "\r";
    else if (column == 1 && row == renderer.cursor_row + 1)
        relative = renderer.line_feed_returns ? "\n" : "\r\n";
    else if (row == renderer.cursor_row && column > renderer.cursor_column)
        append_sequence(relative, column - renderer.cursor_column, 'C');
    return !relative.empty() && relative.size() < move.size() ? relative : move;
}

}  // namespace

void compose_cursor_move(TerminalRenderer& renderer, int row, int column)
{
    if (renderer.cursor_row == row && renderer.cursor_column == column)
        return;
    renderer.output.append(shortest_move(renderer, row, column));
    renderer.cursor_row = row;
    renderer.cursor_column = column;
}

void compose_attributes(TerminalRenderer& renderer, std::uint8_t foreground, bool reverse)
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

void compose_mode(TerminalRenderer& renderer, KnownFlag& known, bool wanted, std::string_view on, std::string_view off)
{
    const KnownFlag flag = wanted ? KnownFlag::on : KnownFlag::off;
    if (known == flag)
        return;
    renderer.output.append(wanted ? on : off);
    known = flag;
}
