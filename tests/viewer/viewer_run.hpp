// Runs the whole viewer on a file against the console double.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "console/fmr/key_codes.hpp"
#include "messages/teskv_messages.hpp"

// The start of the title row.
inline constexpr const char* header_label = teskv_message::header_label;

// A message as a screen row shows it: without the line ends around it.
std::string row_text(std::string_view message);

struct ViewerRun {
    int status = 0;
    int top_line = 0;
    int left_column = 0;
    std::vector<std::string> rows;  // the screen at the end, row 1 first
};

// Writes contents to a file and views it on a rows by columns screen with keys.
ViewerRun run_viewer(const std::string& contents, int rows, int columns, std::vector<KeyCode> keys);
// The same with the characters the keys type.
ViewerRun run_viewer_typed(const std::string& contents, int rows, int columns, std::vector<TypedKey> keys);
// The same with the arguments given as they stand (argument 0 included).
ViewerRun run_viewer_with(std::vector<std::string> arguments, int rows, int columns, std::vector<KeyCode> keys);
// A file of count lines "line 001", "line 002", ... each with a line feed.
std::string numbered_lines(int count);
// Where the tests write their files.
std::string test_file_path(const std::string& name);
// The status row of a text that run_viewer shows, after its file name: the
// lines on the text rows and what follows ("3-24/41行 58%", in Shift-JIS).
std::string status_of_viewed(std::string_view numbers);
// The bytes the status row costs when it changes: a whole row of columns and
// its two attribute sequences.
inline constexpr std::size_t status_row_bytes(std::size_t columns)
{
    return columns + 8;
}
