/*
 * Runs the whole viewer in the test's own process and collects what it leaves behind. Each run
 * resets the shared view state, starts the console double with its keys, calls the viewer, then
 * copies the final position and screen rows. Text given as a string goes through a temporary file
 * first.
 */
#include "tests/viewer/viewer_run.hpp"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "console/double/console_double.hpp"
#include "viewer/text_lines.hpp"
#include "viewer/view_state.hpp"
#include "viewer/view_text.hpp"

// Uses the same file name as run_viewer_typed, so both must change together.
std::string status_of_viewed(std::string_view numbers)
{
    const std::string path = test_file_path("viewed.txt");
    return path.substr(path.rfind('/') + 1) + "  " + std::string(numbers);
}

std::string test_file_path(const std::string& name)
{
    // ctest runs the tests side by side, each in a process of its own.
    return testing::TempDir() + "viewer-" + std::to_string(getpid()) + "-" + name;
}

std::string numbered_lines(int count)
{
    std::string text;
    for (int k = 1; k <= count; ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "line %03d\n", k);
        text += line;
    }
    return text;
}

namespace {

ViewerRun run_started_viewer(std::vector<std::string> arguments)
{
    // The pointers refer into arguments, which must stay unchanged until the viewer returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // The closing null is not counted in the argument count, as for main.
    argv.push_back(nullptr);
    ViewerRun run;
    run.status = view_text(static_cast<int>(arguments.size()), argv.data());
    run.top_line = view_state.top_line;
    run.left_column = view_state.left_column;
    run.rows = screen_rows();
    return run;
}

}  // namespace

ViewerRun run_viewer_with(std::vector<std::string> arguments, int rows, int columns, std::vector<KeyCode> keys)
{
    view_state = ViewState{};
    start_console_double_typed(rows, columns, keys_typing_nothing(keys));
    return run_started_viewer(std::move(arguments));
}

ViewerRun run_viewer_typed(const std::string& contents, int rows, int columns, std::vector<TypedKey> keys)
{
    const std::string path = test_file_path("viewed.txt");
    // The temporary stream closes at the end of this statement, so the contents are written out
    // before the viewer opens the file.
    std::ofstream(path, std::ios::binary) << contents;
    view_state = ViewState{};
    start_console_double_typed(rows, columns, std::move(keys));
    ViewerRun run = run_started_viewer({"teskv", path});
    std::remove(path.c_str());
    return run;
}

ViewerRun run_viewer(const std::string& contents, int rows, int columns, std::vector<KeyCode> keys)
{
    return run_viewer_typed(contents, rows, columns, keys_typing_nothing(keys));
}

std::string row_text(std::string_view message)
{
    const std::size_t first = message.find_first_not_of("\n\r");
    const std::size_t last = message.find_last_not_of("\n\r");
    // With "\nab\r\n", first is 1 and last is 2, giving "ab"; line ends inside the message stay.
    return first == std::string_view::npos ? "" : std::string(message.substr(first, last - first + 1));
}
