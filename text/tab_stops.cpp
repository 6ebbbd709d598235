/*
 * Every width and position here comes from running one column rule over the line from its first
 * byte, so the results agree.
 */
#include "text/tab_stops.hpp"

namespace {

constexpr char tab = '\t';

// The column after one that a byte of line starts at (0-based), the byte taken.
std::size_t column_after(char byte, std::size_t column)
{
    // A tab already on a stop still moves on: column 3 goes to 8, column 8 to 16.
    return byte == tab ? (column / tab_stop_columns + 1) * tab_stop_columns : column + 1;
}

}  // namespace

bool holds_tab(std::string_view line)
{
    return line.find(tab) != std::string_view::npos;
}

std::size_t spread_width(std::string_view line)
{
    std::size_t column = 0;
    for (const char byte : line)
        column = column_after(byte, column);
    return column;
}

std::string spread_tabs(std::string_view line)
{
    std::string spread;
    for (const char byte : line) {
        // The text built so far is as long as the column reached, so its size serves as the
        // column.
        const std::size_t next = column_after(byte, spread.size());
        spread.append(next - spread.size(), byte == tab ? ' ' : byte);
    }
    return spread;
}

std::size_t column_of_byte(std::string_view line, std::size_t position)
{
    std::size_t column = 0;
    const std::size_t before = position - 1;
    for (std::size_t k = 0; k < before && k < line.size(); ++k)
        column = column_after(line[k], column);
    // For "a\tb" and position 6, the line ends at column 9 and two bytes lie past it: 9 + 1 + 2 =
    // 12.
    return column + 1 + (before > line.size() ? before - line.size() : 0);
}
