// Command lines carried out without a shell: split, redirected, looked up, started.
#include "platform/command_line.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "messages/platform_messages.hpp"
#include "tests/fixture/shift_jis_text.hpp"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so tests that expect empty contents check
// existence separately where it matters.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test runs in a directory of its own, with a program "words" that writes
// each argument between brackets, one a line, as the only helper.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep runs at the same time out of each other's directories.
        directory = fs::temp_directory_path() /
                    ("tesk-command-line-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory / "helpers");
        std::ofstream(directory / "helpers/words") << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n";
        fs::permissions(directory / "helpers/words", fs::perms::owner_all);
        setenv("TESK_EXEC_PATH", (directory / "helpers").c_str(), 1);
        // With PATH leading nowhere, a helper can be found only through TESK_EXEC_PATH. The words
        // script still runs, since it names /bin/sh in full and printf is built into the usual
        // shells.
        setenv("PATH", "/nonexistent", 1);
        previous = fs::current_path();
        fs::current_path(directory);
    }
    void TearDown() override
    {
        // Leaves the directory before deleting it, so the next test does not start in one that is
        // gone.
        fs::current_path(previous);
        fs::remove_all(directory);
    }

    // Runs line with standard error going to a file; returns what it wrote there.
    std::string run_capturing_errors(std::string_view line, int& result)
    {
        // Text still buffered must go to the real standard error before descriptor 2 is switched,
        // or it would be counted as output of the line.
        std::fflush(stderr);
        const int saved = dup(2);
        // Truncating on each call means a test that loops gets only the latest line's messages.
        const int errors = open((directory / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errors, 2);
        close(errors);
        result = run_command_line(line);
        // Flushed again while descriptor 2 still leads to the file; after the switch back, late
        // text would be missing from the result.
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        return read_file(directory / "stderr");
    }

    fs::path directory;
    fs::path previous;
};

TEST_F(CommandLineTest, PassesTheWordsAsTheyStandAndRedirectsOutput)
{
    // Nothing is expanded: $0, $HOME, the semicolon and the star arrive as written. Double quotes,
    // single quotes and backquotes all group and are dropped, so -T"a b" becomes the one word -Ta
    // b. An unquoted ^n becomes a newline, while inside single quotes it stays ^n.
    EXPECT_EQ(run_command_line("words -T\"a b\" -O\"$0\" $HOME;x `*` 'q^n' ^n >out.txt"), 0);
    EXPECT_EQ(read_file("out.txt"), "[-Ta b]\n[-O$0]\n[$HOME;x]\n[*]\n[q^n]\n[\n]\n");
}

TEST_F(CommandLineTest, EmptiesTheOutputFileFirst)
{
    std::ofstream("out.txt") << "old contents";
    // Given no arguments, words prints nothing, so an empty file shows that the old contents went.
    EXPECT_EQ(run_command_line("words > out.txt"), 0);
    EXPECT_EQ(read_file("out.txt"), "");
}

TEST_F(CommandLineTest, AProgramNotFoundLeavesAnEmptyOutputFileAndOneLine)
{
    std::ofstream("out.txt") << "old contents";
    int result = 0;
    // The redirection takes effect before the program lookup fails, which is why the old contents
    // are gone although nothing ran.
    std::string errors = run_capturing_errors("absent -o$0 LIST > out.txt", result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(errors, message_with(platform_message::program_not_found_format, "absent"));
    EXPECT_TRUE(fs::exists("out.txt"));
    EXPECT_EQ(read_file("out.txt"), "");
}

TEST_F(CommandLineTest, ARefusedLineStartsNothingAndCreatesNoFile)
{
    struct RefusedCase {
        std::string_view line;
        std::string_view message;
    };
    const RefusedCase cases[] = {
        {"words \"open > out.txt", platform_message::unmatched_quote},
        {"words end^", platform_message::illegal_escape},
        {"words >", platform_message::missing_output_file},
    };
    for (const RefusedCase& c : cases) {
        int result = 0;
        EXPECT_EQ(run_capturing_errors(c.line, result), c.message) << c.line;
        EXPECT_EQ(result, -1) << c.line;
        // Only the first line names out.txt, and there the name falls inside the unclosed quote.
        EXPECT_FALSE(fs::exists("out.txt")) << c.line;
    }
}

TEST_F(CommandLineTest, TheOutputFileIsMadeAnewNeverThroughALink)
{
    // Each entry planted at the output's name: it is removed and a new file made;
    // the files it led to stay as they were.
    std::ofstream("victim") << "precious";
    struct PlantedCase {
        std::string_view what;
        void (*plant)();
    };
    const PlantedCase cases[] = {
        {"a symbolic link", [] { fs::create_symlink("victim", "out.txt"); }},
        {"a dangling symbolic link", [] { fs::create_symlink("nowhere", "out.txt"); }},
        {"a second hard link", [] { fs::create_hard_link("victim", "out.txt"); }},
        {"a file of our own", [] { std::ofstream("out.txt") << "older and longer contents"; }},
    };
    for (const PlantedCase& c : cases) {
        c.plant();
        EXPECT_EQ(run_command_line("words listed > out.txt"), 0) << c.what;
        EXPECT_FALSE(fs::is_symlink("out.txt")) << c.what;
        // A count of 1 shows that the name was unlinked from victim first; opening and truncating
        // it in place would have kept 2 and destroyed victim's text.
        EXPECT_EQ(fs::hard_link_count("out.txt"), 1u) << c.what;
        EXPECT_EQ(read_file("out.txt"), "[listed]\n") << c.what;
        EXPECT_EQ(read_file("victim"), "precious") << c.what;
        // Creating the file through the dangling link would have made "nowhere" appear.
        EXPECT_FALSE(fs::exists("nowhere")) << c.what;
        // The next case plants its entry at the same name, and creating a link over an existing
        // file throws.
        fs::remove("out.txt");
    }
}

TEST_F(CommandLineTest, AnOutputFileThatCannotBeMadeStartsNothing)
{
    fs::create_directory("out.txt");
    // One name is taken by a directory, the other has a parent that does not exist.
    for (std::string_view file : {"out.txt", "no/such/dir"}) {
        const std::string line = "words > " + std::string(file);
        int result = 0;
        const std::string errors = run_capturing_errors(line, result);
        EXPECT_EQ(result, -1) << line;
        // Searches for the message instead of comparing the whole output, so other text may stand
        // around it.
        EXPECT_NE(errors.find(message_with(platform_message::output_file_refused_format, file)), std::string::npos)
            << line << ": " << errors;
    }
    EXPECT_TRUE(fs::is_directory("out.txt"));
    // An empty directory could be deleted to make room for the file; it has to survive, with
    // nothing put inside it.
    EXPECT_TRUE(fs::is_empty("out.txt"));
}

TEST_F(CommandLineTest, NeverLooksInTheCurrentDirectory)
{
    // The script is executable and would leave ran.txt behind, so the missing file proves that it
    // was not started, beyond the message saying so.
    std::ofstream("local") << "#!/bin/sh\necho ran > ran.txt\n";
    fs::permissions("local", fs::perms::owner_all);
    int result = 0;
    EXPECT_EQ(run_capturing_errors("local", result), message_with(platform_message::program_not_found_format, "local"));
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(fs::exists("ran.txt"));
}

}  // namespace
