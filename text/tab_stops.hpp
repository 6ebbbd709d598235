// Tabs as pagers show them: a tab moves to the next multiple of 8 columns,
// counted from the line's first byte; every other byte takes one column.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t tab_stop_columns = 8;

// Whether line holds a tab.
bool holds_tab(std::string_view line);
// The columns line takes with its tabs spread out.
std::size_t spread_width(std::string_view line);
// The line with each tab spread out into the blanks up to the next stop.
std::string spread_tabs(std::string_view line);
// The column (1-based) at which byte position (1-based) of line starts, its
// tabs spread out; a position past the line's end goes on a column a byte.
std::size_t column_of_byte(std::string_view line, std::size_t position);
