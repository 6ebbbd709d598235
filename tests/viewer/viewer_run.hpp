// Runs the whole viewer on a file against the console double.
#pragma once
#include <string>
#include <vector>

#include "console/key_input.hpp"

// The start of the title row:  ＯＡＳＹＳ文書簡易表示   
inline constexpr const char* header_label = " \x82n\x82`\x82r\x82x\x82r\x95\xb6\x8f\x91\x8a\xc8\x88\xd5\x95\\\x8e\xa6   ";

struct ViewerRun {
    int status = 0;
    int top_line = 0;
    int left_column = 0;
    std::vector<std::string> rows;  // the screen at the end, row 1 first
};

// Writes contents to a file and views it on a rows by columns screen with keys.
ViewerRun run_viewer(const std::string& contents, int rows, int columns, std::vector<KeyCode> keys);
// The same with the arguments given as they stand (argument 0 included).
ViewerRun run_viewer_with(std::vector<std::string> arguments, int rows, int columns, std::vector<KeyCode> keys);
// A file of count lines "line 001", "line 002", ... each with a line feed.
std::string numbered_lines(int count);
// Where the tests write their files.
std::string test_file_path(const std::string& name);
