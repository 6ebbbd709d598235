// mbatwin's menu on the terminal: the title, the lines, a bar on the chosen one.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Rows above the lines: the title and the help.
inline constexpr int menu_heading_rows = 2;
// The fewest rows the menu is shown on: the heading and one line.
inline constexpr int menu_least_rows = menu_heading_rows + 1;

// The largest list the menu takes: its text in bytes (line feeds counted, CR
// bytes dropped), and its lines.
inline constexpr std::size_t menu_list_capacity_bytes = 1024 * 1024;
inline constexpr std::size_t menu_list_capacity_lines = 65535;

enum class MenuListRead { read, unreadable, too_large };

// Reads the list file (Shift-JIS, text mode), one menu line per line, line
// feeds dropped. Stops, with too_large, as soon as the list has grown past
// either capacity, so a huge list costs no more than that.
MenuListRead load_menu_lines(const char* file_name, std::vector<std::string>& lines);
// Shows the menu until Enter picks a line or ESC leaves; the chosen line's
// index, or -1. The console must be open.
int run_menu(std::string_view title, const std::vector<std::string>& lines);
