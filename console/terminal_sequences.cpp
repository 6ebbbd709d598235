/*
 * Composes escape sequences into the renderer's output and records the state each one leaves, so
 * that asking again for the same state appends nothing. Nothing is sent to the terminal here, so
 * the record is true only once the output has been written, whole and in order.
 */
#include "console/terminal_sequences.hpp"

#include <array>
#include <cstdio>

void append_number(std::string& out, int number)
{
    // Room for the longest 32-bit number, -2147483648, with its 11 characters and the zero byte.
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

void compose_cursor_move(TerminalRenderer& renderer, int row, int column)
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

void compose_attributes(TerminalRenderer& renderer, std::uint8_t foreground, bool reverse)
{
    if (renderer.attributes_known && renderer.foreground == foreground && renderer.reverse == reverse)
        return;
    // The leading 0 clears what was set before, so only the wanted attributes follow: reverse with
    // foreground 31 gives ESC [0;7;31m.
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
