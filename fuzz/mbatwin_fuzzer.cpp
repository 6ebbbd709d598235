// mbatwin's list reading and menu on the console model from arbitrary bytes.
// Byte 0 gives the rows, byte 1 the columns, byte 2 the number of keys, then two
// bytes a key (high byte first); the rest is the list file. A pick must name a
// line of the list, and its answer must hold the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "outside/mbatwin/menu_options.hpp"
#include "outside/mbatwin/menu_view.hpp"
#include "console/double/console_double.hpp"
#include "fuzz/fuzz_input_file.hpp"
#include "fuzz/fuzz_keys.hpp"

namespace {

constexpr std::size_t size_bytes = 3;
std::string list_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    list_path = fuzz_input_path("mbatwin", ".TXT");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < size_bytes)
        return 0;
    std::size_t at = size_bytes;
    const std::vector<KeyCode> keys = fuzz_keys(data, size, at, data[2]);
    std::vector<std::string> lines;
    if (!write_fuzz_input(list_path, data + at, size - at) || load_menu_lines(list_path.c_str(), lines) != MenuListRead::read)
        return 0;
    start_console_double(data[0], data[1], keys);
    const int chosen = run_menu("\x82n\x82`\x82r\x82x\x82r", lines);
    if (chosen >= static_cast<int>(lines.size()))
        __builtin_trap();
    if (chosen >= 0 && compose_answer("-$0-", lines[chosen]) != "-" + lines[chosen] + "-\n")
        __builtin_trap();
    return 0;
}
