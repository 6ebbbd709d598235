// Our lha as a process, on archives made by a real archiver.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "messages/lha_messages.hpp"
#include "tests/archive/process_runner.hpp"
#include "tests/fixture/shift_jis_text.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path lha_program = LHA_PROGRAM;
const fs::path archives = ARCHIVE_DATA_DIR;

ProcessResult run_lha(const fs::path& directory, const std::vector<std::string>& arguments)
{
    return run_process(lha_program, arguments, directory, {"PATH=/usr/bin:/bin"});
}

ProcessResult extract(const fs::path& directory, const fs::path& archive, const std::string& name)
{
    return run_lha(directory, {"x", "-n2", archive.string(), name});
}

// True when text holds a control byte that a terminal would act on: a C0
// control other than the line feed, DEL, or a C1 control in UTF-8.
bool holds_terminal_control(const std::string& text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F))
            return true;
    }
    return false;
}

std::string refused_name(const std::string& shown)
{
    return message_with(lha_message::member_name_refused_format, shown);
}

std::string unopened_archive(const std::string& shown)
{
    return message_with(message_with(lha_message::archive_unopened_format, shown), std::strerror(ENOENT));
}

// One line on standard error, holding no control, status 1, nothing written.
void expect_refusal(const ProcessResult& result, const fs::path& directory, const std::string& wording)
{
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.standard_error.find(wording), std::string::npos) << result.standard_error;
    EXPECT_EQ(result.standard_error.find('\n'), result.standard_error.size() - 1) << result.standard_error;
    EXPECT_FALSE(holds_terminal_control(result.standard_error)) << result.standard_error;
    EXPECT_TRUE(result.standard_output.empty());
    EXPECT_EQ(directory_names(directory), std::vector<std::string>{});
}

TEST(LhaTest, ListsMemberNamesAsTheArchiveStoresThem)
{
    struct ListingCase {
        fs::path archive;
        fs::path expected;
    };
    const ListingCase cases[] = {
        {archives / "listing/PLAIN.LZH", archives / "listing/expected/listing.txt"},  // level 0, -lh7-
        {archives / "paths/PATHS.LZH", archives / "paths/expected/listing.txt"},      // level 2, directories
        // The listing is the menu's data: names go out as the archive stores them.
        {archives / "names/NAMES.LZH", archives / "names/expected/listing.txt"},
    };
    const fs::path directory = scratch_directory("lha");
    for (const ListingCase& c : cases) {
        ProcessResult result = run_lha(directory, {"-n2", c.archive.string()});
        EXPECT_EQ(result.status, 0) << c.archive;
        EXPECT_EQ(result.standard_output, read_file(c.expected)) << c.archive;
        EXPECT_EQ(result.standard_error, "") << c.archive;
    }
    ProcessResult titled = run_lha(directory, {"-n2", (archives / "titled/DOCS.LZH").string()});
    EXPECT_EQ(titled.standard_output,
              "OASDIR.TXT\nMOBPILOT.DAT\nOA0000.BIN\nOA0003.BIN\nOA0007.BIN\nOA0012.BIN\nOA01234.BIN\n");
    ProcessResult pilot = run_lha(directory, {"-n2", (archives / "pilot/PILOT.LZH").string()});
    EXPECT_EQ(pilot.standard_output, "MOBPILOT.DAT\nDOC1.BIN\ndoc2.bin\n");
    EXPECT_EQ(directory_names(directory), std::vector<std::string>{});
}

TEST(LhaTest, ExtractsAMemberUnderTheNameAskedForIgnoringCase)
{
    struct ExtractCase {
        fs::path archive;
        std::string name;
        fs::path expected;
    };
    const ExtractCase cases[] = {
        {archives / "titled/DOCS.LZH", "OA0003.BIN", archives / "titled/members/OA0003.BIN"},  // level 2, -lh5-
        {archives / "titled/DOCS.LZH", "OASDIR.TXT", archives / "titled/OASDIR.TXT"},
        {archives / "pilot/PILOT.LZH", "DOC2.BIN", archives / "pilot/members/doc2.bin"},      // level 1, -lh6-
        {archives / "pilot/PILOT.LZH", "doc1.bin", archives / "pilot/members/DOC1.BIN"},
        {archives / "listing/PLAIN.LZH", "memo.bin", archives / "listing/members/memo.bin"},  // level 0, -lh7-
        {archives / "listing/PLAIN.LZH", "OA0001.BIN", archives / "listing/members/OA0001.BIN"},
        {archives / "names/NAMES.LZH", "OA0001.BIN", archives / "names/members/OA0001.BIN"},
    };
    for (const ExtractCase& c : cases) {
        const fs::path directory = scratch_directory("lha");
        ProcessResult result = extract(directory, c.archive, c.name);
        EXPECT_EQ(result.status, 0) << c.name << result.standard_error;
        EXPECT_EQ(directory_names(directory), std::vector<std::string>{c.name});
        EXPECT_EQ(read_file(directory / c.name), read_file(c.expected)) << c.name;
    }
}

TEST(LhaTest, ReplacesAnExistingFileOnlyWithAWholeOne)
{
    const fs::path directory = scratch_directory("lha");
    write_file(directory / "OA0001.BIN", "left over");
    ProcessResult broken = extract(directory, archives / "broken/BROKEN.LZH", "OA0001.BIN");
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(read_file(directory / "OA0001.BIN"), "left over");
    ProcessResult whole = extract(directory, archives / "listing/PLAIN.LZH", "OA0001.BIN");
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(read_file(directory / "OA0001.BIN"), read_file(archives / "listing/members/OA0001.BIN"));
    EXPECT_EQ(directory_names(directory), std::vector<std::string>{"OA0001.BIN"});
}

TEST(LhaTest, RefusesWithOneLineAndLeavesNothing)
{
    struct RefusalCase {
        std::vector<std::string> arguments;
        std::string wording;
    };
    const std::string broken = (archives / "broken/BROKEN.LZH").string();
    const std::string not_lzh = (archives / "broken/NOTLZH.LZH").string();
    const std::string paths = (archives / "paths/PATHS.LZH").string();
    const std::string names = (archives / "names/NAMES.LZH").string();
    const RefusalCase cases[] = {
        {{"x", "-n2", broken, "OA0001.BIN"}, message_with(lha_message::member_crc_error_format, "OA0001.BIN")},
        {{"x", "-n2", not_lzh, "OA0001.BIN"}, message_with(lha_message::not_an_archive_format, not_lzh)},
        {{"-n2", not_lzh}, message_with(lha_message::not_an_archive_format, not_lzh)},
        {{"x", "-n2", paths, "NOTHERE.BIN"}, message_with(message_with(lha_message::member_missing_format, "NOTHERE.BIN"), paths)},
        {{"x", "-n2", (archives / "missing.lzh").string(), "A.BIN"}, unopened_archive((archives / "missing.lzh").string())},
        {{"x", "-n2", paths, "../ESCAPE.BIN"}, refused_name("../ESCAPE.BIN")},
        {{"x", "-n2", paths, "sub/INNER.BIN"}, refused_name("sub/INNER.BIN")},
        {{"x", "-n2", paths, ".."}, refused_name("..")},
        // NAMES.LZH holds both: a hidden file and a name that retitles the terminal.
        {{"x", "-n2", names, ".profile"}, refused_name(".profile")},
        {{"x", "-n2", names, "\x1b]0;owned\x07.BIN"}, refused_name("^[]0;owned^G.BIN")},
        {{"x", "-n2", names, "a\nOA0001.BIN"}, refused_name("a^JOA0001.BIN")},
        // Names and archive names are echoed with their controls shown.
        {{"x", "-n2", names, "\xc2\x9b" "2J.BIN"},
         message_with(message_with(lha_message::member_missing_format, "<U+009B>2J.BIN"), names)},
        {{"x", "-n2", "\x1b]52;c;eA==\x07.lzh", "A.BIN"}, unopened_archive("^[]52;c;eA==^G.lzh")},
        {{"-n2", not_lzh + "\x1b[2J"}, unopened_archive(not_lzh + "^[[2J")},
        {{"x", paths, "INNER.BIN"}, "usage"},
        {{"l", paths}, "usage"},
    };
    for (const RefusalCase& c : cases) {
        const fs::path directory = scratch_directory("lha");
        SCOPED_TRACE(c.arguments.back());
        expect_refusal(run_lha(directory, c.arguments), directory, c.wording);
    }
}

TEST(LhaTest, WritesAStoredPathOnlyIntoTheCurrentDirectory)
{
    // PATHS.LZH stores ..\ESCAPE.BIN and sub/INNER.BIN.
    const fs::path parent = scratch_directory("lha");
    const fs::path directory = parent / "work";
    fs::create_directories(directory);
    EXPECT_EQ(extract(directory, archives / "paths/PATHS.LZH", "ESCAPE.BIN").status, 0);
    EXPECT_EQ(extract(directory, archives / "paths/PATHS.LZH", "INNER.BIN").status, 0);
    EXPECT_EQ(directory_names(directory), (std::vector<std::string>{"ESCAPE.BIN", "INNER.BIN"}));
    EXPECT_EQ(read_file(directory / "ESCAPE.BIN"), "escape\n");
    EXPECT_EQ(directory_names(parent), std::vector<std::string>{"work"});
}

TEST(LhaTest, ReplacesALinkOfTheNameAndNeverWritesThroughIt)
{
    const fs::path parent = scratch_directory("lha");
    const fs::path directory = parent / "work";
    fs::create_directories(directory);
    write_file(parent / "outside.txt", "untouched");
    fs::create_symlink("../outside.txt", directory / "OA0001.BIN");
    EXPECT_EQ(extract(directory, archives / "listing/PLAIN.LZH", "OA0001.BIN").status, 0);
    EXPECT_FALSE(fs::is_symlink(directory / "OA0001.BIN"));
    EXPECT_EQ(read_file(directory / "OA0001.BIN"), read_file(archives / "listing/members/OA0001.BIN"));
    EXPECT_EQ(read_file(parent / "outside.txt"), "untouched");
}

TEST(LhaTest, DamagedArchivesEndWithStatus1AndNoWorkFileNeverACrash)
{
    const std::string whole = read_file(archives / "listing/PLAIN.LZH");
    std::vector<std::string> damaged;
    for (std::size_t length = 0; length < whole.size(); length += 5)
        damaged.push_back(whole.substr(0, length));
    for (std::size_t at = 0; at < whole.size(); at += at < 64 ? 1 : 9) {
        damaged.push_back(whole);
        damaged.back()[at] = static_cast<char>(~damaged.back()[at]);
    }
    const fs::path directory = scratch_directory("lha");
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        write_file(directory / "damaged.lzh", damaged[i]);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"x", "-n2", "damaged.lzh", "OA0001.BIN"}, {"-n2", "damaged.lzh"}}) {
            ProcessResult result = run_lha(directory, arguments);
            ASSERT_TRUE(result.status == 0 || result.status == 1) << "case " << i << " status " << result.status;
            if (result.status == 1) {
                EXPECT_EQ(result.standard_error.find('\n'), result.standard_error.size() - 1) << "case " << i;
            }
        }
        fs::remove(directory / "OA0001.BIN");
        EXPECT_EQ(directory_names(directory), std::vector<std::string>{"damaged.lzh"}) << "case " << i;
    }
}

}  // namespace

namespace {

// Every signal that ends a program from outside.
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

// Starts lha extracting ZERO64.LZH's member of 64 MiB, the cap, in directory,
// with the ending signals at their defaults whatever the test runner ignores.
pid_t start_large_extraction(const fs::path& directory)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    for (int signal_number : ending_signals)
        signal(signal_number, SIG_DFL);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(directory.c_str()) != 0)
        _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    const std::string archive = (archives / "crafted/ZERO64.LZH").string();
    execl(lha_program.c_str(), "lha", "x", "-n2", archive.c_str(), "ZERO.BIN", static_cast<char*>(nullptr));
    _exit(127);
}

// Waits until the directory holds an entry, at most ten seconds.
bool wait_for_an_entry(const fs::path& directory)
{
    for (int step = 0; step < 10000; ++step) {
        if (!fs::is_empty(directory))
            return true;
        usleep(1000);
    }
    return false;
}

}  // namespace

TEST(LhaTest, AnInterruptedExtractionRemovesItsWorkFileAndEndsByTheSignal)
{
    for (int signal_number : ending_signals) {
        SCOPED_TRACE(strsignal(signal_number));
        const fs::path directory = scratch_directory("lha");
        const pid_t child = start_large_extraction(directory);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(wait_for_an_entry(directory));
        const std::vector<std::string> during = directory_names(directory);
        kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(during.size(), 1u);
        EXPECT_TRUE(during[0].starts_with(".lha-work-")) << during[0];
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "status " << status;
        EXPECT_EQ(directory_names(directory), std::vector<std::string>{});
    }
}

// A file-size limit (1 MiB, SIGXFSZ at its default) makes the write fail as a
// full disk would: one line naming the member and the reason, status 1, no
// work file left.
TEST(LhaTest, AFileSizeLimitIsAnOrdinaryWriteError)
{
    const fs::path directory = scratch_directory("lha");
    const ProcessResult result =
        run_process("/bin/sh", {"-c", "trap - XFSZ; ulimit -f 1024; exec \"$0\" x -n2 \"$1\" ZERO.BIN", lha_program.string(),
                                (archives / "crafted/ZERO64.LZH").string()},
                    directory, {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standard_error,
              message_with(message_with(lha_message::member_unwritten_format, "ZERO.BIN"), std::strerror(EFBIG)));
    EXPECT_EQ(directory_names(directory), std::vector<std::string>{});
}

namespace {

// The bound on every file lha may write: the largest document, 64 MiB, and 1 KiB,
// in the shell's blocks of 512 bytes.
constexpr const char* file_limit_blocks = "131074";

// lha extracting name under a file-size limit of the bound: a write past it
// would end lha by SIGXFSZ (or fail it), never pass.
ProcessResult extract_within_bound(const fs::path& directory, const fs::path& archive, const std::string& name)
{
    return run_process("/bin/sh", {"-c", std::string("ulimit -f ") + file_limit_blocks + "; exec \"$0\" \"$@\"",
                                   lha_program.string(), "x", "-n2", archive.string(), name},
                       directory, {"PATH=/usr/bin:/bin"});
}

}  // namespace

// Headers a reader may miss, and sizes one byte past the caps: lha stops at the
// member's cap (a title list's 1 MiB, a document's 64 MiB), keeps nothing, says
// nothing (its caller reports it) and ends with status 2. At the cap, a member
// is written whole.
TEST(LhaTest, StopsAtTheCapAndKeepsNothing)
{
    struct CapCase {
        std::string archive;
        std::string member;
        int status;
    };
    const CapCase cases[] = {
        {"large/LARGE.LZH", "ZERO.BIN", 2},             // 256 MiB
        {"crafted/LEVEL3.LZH", "ZERO.BIN", 2},          // behind a level-3 header
        {"crafted/LEVEL3FIRST.LZH", "ZERO.BIN", 2},     // behind a level-3 member
        {"crafted/JUNK.LZH", "ZERO.BIN", 2},            // 32 bytes of junk first
        {"crafted/SJISPATH.LZH", "\x95\x5cZERO.BIN", 2},  // stored as d/ + 95 5C + ZERO.BIN
        {"crafted/TITLES3.LZH", "OASDIR.TXT", 2},       // a title list behind a level-3 header
        {"crafted/TITLEBIG.LZH", "OASDIR.TXT", 2},      // a title list of 1 MiB + 1
        {"crafted/DOCBIG.LZH", "OA0003.BIN", 2},        // 64 MiB + 1
        {"crafted/LISTBIG.LZH", "OA0001.BIN", 2},       // 64 MiB + 1, level 0
        {"crafted/ZERO64.LZH", "ZERO.BIN", 0},          // 64 MiB, the cap itself
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.archive);
        const fs::path directory = scratch_directory("lha-cap");
        const ProcessResult result = extract_within_bound(directory, archives / c.archive, c.member);
        EXPECT_EQ(result.status, c.status) << result.standard_error;
        if (c.status == 0) {
            EXPECT_EQ(directory_names(directory), std::vector<std::string>{c.member});
            EXPECT_EQ(fs::file_size(directory / c.member), 64u * 1024 * 1024);
        } else {
            EXPECT_EQ(result.standard_error, "");
            EXPECT_EQ(directory_names(directory), std::vector<std::string>{});
        }
        fs::remove_all(directory);
    }
}
