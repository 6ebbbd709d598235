// The viewer on the console model from arbitrary bytes: the screen size, the
// keys and the text. Byte 0 gives the rows, byte 1 the columns, byte 2 the
// number of keys, then two bytes a key (high byte first); the rest is the text
// file. Whatever the keys, the window never leaves the stored lines nor starts
// before the lines' first byte. Screens and key counts are kept small enough (the console model keeps
// the whole screen at every key) for many runs a second, yet reach both sides
// of the size check and the clipping of wide screens. The whole run: start-up, loading, drawing, the key loop (the shell and
// the floppy transfer find children that only record their arguments), the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/double/console_double.hpp"
#include "viewer/text_lines.hpp"
#include "viewer/view_state.hpp"
#include "viewer/view_text.hpp"
#include "fuzz/fuzz_input_file.hpp"
#include "fuzz/fuzz_keys.hpp"

namespace {

constexpr std::size_t size_bytes = 3;
constexpr int max_rows = 64;
constexpr int min_columns = 64;  // to 319, wider than the model
constexpr int max_keys = 64;
std::string text_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    text_path = fuzz_input_path("viewer", ".txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < size_bytes)
        return 0;
    const int rows = data[0] % max_rows;
    const int columns = min_columns + data[1];
    std::size_t at = size_bytes;
    const std::vector<KeyCode> keys = fuzz_keys(data, size, at, data[2] % max_keys);
    if (!write_fuzz_input(text_path, data + at, size - at))
        return 0;
    view_state = ViewState{};
    start_console_double(rows, columns, keys);
    std::string program = "teskv";
    std::vector<char*> arguments{program.data(), text_path.data(), nullptr};
    view_text(2, arguments.data());
    // The viewer has freed its text: it is loaded again to know its limits.
    if (!open_text(text_path.c_str()))
        __builtin_trap();
    load_whole_text();
    const std::int64_t last_top = std::max<std::int64_t>(1, line_count() - view_state.screen_rows + 4);
    const std::int64_t last_left = std::max<std::int64_t>(1, longest_line() - view_state.screen_columns + 1);
    free_text();
    if (view_state.top_line < 1 || view_state.top_line > last_top || view_state.left_column < 1 ||
        view_state.left_column > last_left)
        __builtin_trap();
    return 0;
}
