// --help and --version of the four programs, each run as a process without a
// terminal: alone on the command line they are answered on standard output with
// status 0; beside anything else they are ordinary arguments.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/archive/process_runner.hpp"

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
const std::string tesk_usage = "\n how to use TESKv0.26  : tesk [-[imc][rd]] filename\n\n";
// "\nTESK v0.24 : /…/teskvはTESKの専用ﾋﾞｭｰﾜｰです\n"
const std::string teskv_usage = "\nTESK v0.24 : " + fs::canonical(TESKV_PROGRAM).string() +
                                "\x82\xcdTESK\x82\xcc\x90\xea\x97p\xcb\xde\xad\xb0\xdc\xb0\x82\xc5\x82\xb7\n";
const std::string lha_usage = "usage: lha x -n2 ARCHIVE NAME | lha -n2 ARCHIVE\n";
const std::string mbatwin_usage = "usage: mbatwin [-Ttitle] [-oanswer] listfile\n";
// "\n取得した画面サイズが非対応です\n", the viewer without a terminal.
const std::string screen_refused =
    "\x8e\xe6\x93\xbe\x82\xb5\x82\xbd\x89\xe6\x96\xca\x83T\x83" "C\x83Y\x82\xaa\x94\xf1\x91\xce\x89\x9e\x82\xc5\x82\xb7\n";

TEST(StandardRequestsTest, AloneTheyAreAnsweredOnStandardOutput)
{
    const std::vector<RequestCase> cases{
        {TESK_PROGRAM, {"--help"}, 0, tesk_usage, ""},
        {TESK_PROGRAM, {"--version"}, 0, "tesk " + version + "\n", ""},
        {TESKV_PROGRAM, {"--help"}, 0, teskv_usage, ""},
        {TESKV_PROGRAM, {"--version"}, 0, "teskv " + version + "\n", ""},
        {LHA_PROGRAM, {"--help"}, 0, lha_usage, ""},
        {LHA_PROGRAM, {"--version"}, 0, "lha " + version + "\n", ""},
        {MBATWIN_PROGRAM, {"--help"}, 0, mbatwin_usage, ""},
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
    // "がオープンできませんでした。\n" behind the name tesk could not open.
    const std::string could_not_open =
        "\x82\xaa\x83I\x81[\x83v\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81" "B\n";
    const std::vector<RequestCase> cases{
        // An option argument beside a document: the default mode on NO.BIN.
        {TESK_PROGRAM, {"--help", "NO.BIN"}, 1, "\n Please wait !!  Now converting NO.BIN to tempolary file\n",
         "\nNO.BIN" + could_not_open},
        {TESK_PROGRAM, {"NO.BIN", "--version"}, 1, "\n Please wait !!  Now converting NO.BIN to tempolary file\n",
         "\nNO.BIN" + could_not_open},
        // Another spelling is an option argument of its own, and there is no document.
        {TESK_PROGRAM, {"--Help"}, 1, "\n Please wait !!  Now converting  to tempolary file\n", "\n" + could_not_open},
        {TESK_PROGRAM, {"-help"}, 1, "\n Please wait !!  Now converting  to tempolary file\n", "\n" + could_not_open},
        {TESKV_PROGRAM, {"--help", "TEXT"}, 1, "", screen_refused},
        {LHA_PROGRAM, {"--version", "-n2"}, 1, "", lha_usage},
        {MBATWIN_PROGRAM, {"-T", "--help"}, 1, "", "mbatwin: cannot read --help\n"},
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
