// mbatwin as a process on lists at and past its capacities: a list too long to
// show is refused before any terminal is looked for.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "messages/mbatwin_messages.hpp"
#include "tests/archive/process_runner.hpp"
#include "tests/fixture/shift_jis_text.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path mbatwin_program = MBATWIN_PROGRAM;

const std::string too_long = message_with(mbatwin_message::list_too_large_format, "list.txt");
// Within the capacities, the run goes on to look for a terminal, and there is none.
const std::string no_terminal = mbatwin_message::terminal_too_small;

std::string lines_of(std::size_t count, const std::string& line)
{
    std::string list;
    list.reserve(count * line.size());
    for (std::size_t k = 0; k < count; ++k)
        list += line;
    return list;
}

TEST(MbatwinCapTest, RefusesAListOver1MiBOr65535LinesWithOneLine)
{
    struct CapCase {
        const char* what;
        std::string list;
        std::string standard_error;
    };
    constexpr std::size_t mib = 1024 * 1024;
    const CapCase cases[] = {
        {"65,535 lines", lines_of(65535, "x\n"), no_terminal},
        {"65,536 lines", lines_of(65536, "x\n"), too_long},
        {"65,536 lines, the last without a line feed", lines_of(65535, "x\n") + "x", too_long},
        {"1 MiB of text", lines_of(mib / 1024, std::string(1023, 'a') + "\n"), no_terminal},
        {"1 MiB and a byte", lines_of(mib / 1024, std::string(1023, 'a') + "\n") + "b", too_long},
        {"one line of 2 MiB", std::string(2 * mib, 'a'), too_long},
        // CR bytes are no text: 1 MiB of text in CR LF lines is a longer file.
        {"1 MiB of text in CR LF lines", lines_of(mib / 1024, std::string(1023, 'a') + "\r\n"), no_terminal},
    };
    const fs::path directory = scratch_directory("mbatwin-cap");
    for (const CapCase& c : cases) {
        write_file(directory / "list.txt", c.list);
        const ProcessResult result = run_process(mbatwin_program, {"-o$0", "-Ttitle", "list.txt"}, directory,
                                                 {"PATH=/usr/bin:/bin", "LC_ALL=C", "TERM=xterm"});
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_EQ(result.standard_output, "") << c.what;
        EXPECT_EQ(result.standard_error, c.standard_error) << c.what;
    }
}

}  // namespace
