// --help and --version of the four programs, each run as a process without a
// terminal: alone on the command line they are answered on standard output with
// status 0 (--help with the program's synopsis); beside anything else they are
// ordinary arguments.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "converter/option_letters.hpp"
#include "messages/lha_messages.hpp"
#include "messages/mbatwin_messages.hpp"
#include "messages/tesk_messages.hpp"
#include "messages/teskv_messages.hpp"
#include "tests/archive/process_runner.hpp"
#include "tests/fixture/shift_jis_text.hpp"

namespace fs = std::filesystem;

namespace {

struct RequestCase {
    const char* program;
    std::vector<std::string> arguments;
    int status;
    std::string standard_output;
    std::string standard_error;  // its start; the whole of it when empty
};

const std::string version = TESK_VERSION;
const std::string tesk_help =
    std::string(tesk_message::help_synopsis) + option_letter_help() + tesk_message::help_details;
const std::string lha_usage = lha_message::usage;

// What tesk says when it converts a name that names no file.
std::string progress(std::string_view name)
{
    return message_with(tesk_message::temporary_progress_format, name);
}
std::string could_not_open(std::string_view name)
{
    return message_with(tesk_message::unopened_file_format, name);
}

TEST(StandardRequestsTest, AloneTheyAreAnsweredOnStandardOutput)
{
    const std::vector<RequestCase> cases{
        {TESK_PROGRAM, {"--help"}, 0, tesk_help, ""},
        {TESK_PROGRAM, {"--version"}, 0, "tesk " + version + "\n", ""},
        {TESKV_PROGRAM, {"--help"}, 0, teskv_message::help_synopsis, ""},
        {TESKV_PROGRAM, {"--version"}, 0, "teskv " + version + "\n", ""},
        {LHA_PROGRAM, {"--help"}, 0, lha_message::help_synopsis, ""},
        {LHA_PROGRAM, {"--version"}, 0, "lha " + version + "\n", ""},
        {MBATWIN_PROGRAM, {"--help"}, 0, mbatwin_message::help_synopsis, ""},
        {MBATWIN_PROGRAM, {"--version"}, 0, "mbatwin " + version + "\n", ""},
    };
    const fs::path directory = scratch_directory("requests");
    for (const RequestCase& c : cases) {
        const ProcessResult result = run_process(c.program, c.arguments, directory, {"PATH=/usr/bin:/bin", "LC_ALL=C"});
        EXPECT_EQ(result.status, c.status) << c.program << ' ' << c.arguments[0];
        EXPECT_EQ(result.standard_output, c.standard_output) << c.program << ' ' << c.arguments[0];
        EXPECT_EQ(result.standard_error, "") << c.program << ' ' << c.arguments[0];
    }
    EXPECT_EQ(directory_names(directory), std::vector<std::string>{});
}

TEST(StandardRequestsTest, InAnyOtherCommandLineTheyAreOrdinaryArguments)
{
    const std::vector<RequestCase> cases{
        // An option argument beside a document: the default mode on NO.BIN.
        {TESK_PROGRAM, {"--help", "NO.BIN"}, 1, progress("NO.BIN"), could_not_open("NO.BIN")},
        {TESK_PROGRAM, {"NO.BIN", "--version"}, 1, progress("NO.BIN"), could_not_open("NO.BIN")},
        // Another spelling is an option argument of its own, and there is no document.
        {TESK_PROGRAM, {"--Help"}, 1, progress(""), could_not_open("")},
        {TESK_PROGRAM, {"-help"}, 1, progress(""), could_not_open("")},
        // The file named is opened before anything else is looked at.
        {TESKV_PROGRAM, {"--help", "TEXT"}, 1, "", message_with(teskv_message::unopened_file_format, "--help") + std::strerror(ENOENT) + "\n"},
        {LHA_PROGRAM, {"--version", "-n2"}, 1, "", lha_usage},
        {MBATWIN_PROGRAM, {"-T", "--help"}, 1, "", message_with(mbatwin_message::list_unreadable_format, "--help")},
    };
    const fs::path directory = scratch_directory("arguments");
    for (const RequestCase& c : cases) {
        const ProcessResult result = run_process(c.program, c.arguments, directory, {"PATH=/usr/bin:/bin", "LC_ALL=C"});
        EXPECT_EQ(result.status, c.status) << c.program << ' ' << c.arguments[0];
        EXPECT_EQ(result.standard_output, c.standard_output) << c.program << ' ' << c.arguments[0];
        EXPECT_EQ(result.standard_error, c.standard_error) << c.program << ' ' << c.arguments[0];
    }
}

}  // namespace
