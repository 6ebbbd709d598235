/*
 * Runs real children through run_program and checks what it returns: the exit status, the ending
 * signal shifted into the high byte, or -1 when nothing could be started. Scripts go to /bin/sh by
 * its full path, so they still run after a test has spoilt PATH. Signal dispositions and the
 * environment belong to the whole process, so the tests that change dispositions expect the
 * default beforehand or put it back.
 */
#include "platform/child_process.hpp"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/program_path.hpp"
#include "tests/fixture/scratch_directory.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view shell = "/bin/sh";

// With standard_output left at -1 the child writes to the caller's own standard output, which the
// flush test relies on.
int run_shell(const std::string& script, int standard_output = -1)
{
    const std::array<std::string_view, 3> arguments{shell, "-c", script};
    return run_program(arguments, standard_output);
}

}  // namespace

TEST(RunningProgramPathTest, NamesThisExecutable)
{
    std::array<char, 4096> path{};
    ASSERT_TRUE(running_program_path(path));
    EXPECT_EQ(fs::path(path.data()).filename(), "child_process_test");
    EXPECT_TRUE(fs::path(path.data()).is_absolute());
}

TEST(RunningProgramPathTest, RefusesABufferTooSmall)
{
    // The buffer starts without a terminator, so the empty string found afterwards must have been
    // written by the failing call.
    std::array<char, 4> path{'x', 'x', 'x', 'x'};
    EXPECT_FALSE(running_program_path(path));
    EXPECT_EQ(path[0], '\0');
}

TEST(RunProgramTest, GivesTheExitStatus)
{
    EXPECT_EQ(run_shell("exit 0"), 0);
    EXPECT_EQ(run_shell("exit 3"), 3);
}

TEST(RunProgramTest, GivesTheSignalThatEndedTheChildInTheHighByte)
{
    // SIGTERM is 15, so the result is 3840, beyond any exit status (0 to 255).
    EXPECT_EQ(run_shell("kill -TERM $$"), SIGTERM << 8);
}

TEST(RunProgramTest, ArgumentsTravelAsSeparateWordsUnsplit)
{
    const fs::path out = scratch_directory("child-words") / "out";
    const std::string script = "printf '%s|' \"$@\" > '" + out.string() + "'";
    // After -c and the script, sh takes "zero" as $0, so "$@" holds only the last three words;
    // printf repeats its format for each, the empty one included.
    const std::array<std::string_view, 7> arguments{shell, "-c", script, "zero", "a b", "", "*;$x"};
    EXPECT_EQ(run_program(arguments), 0);
    EXPECT_EQ(read_whole_file(out), "a b||*;$x|");
}

TEST(RunProgramTest, StandardOutputGoesToTheDescriptorGiven)
{
    const fs::path out = scratch_directory("child-redirect") / "listing";
    const int descriptor = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(run_shell("echo new", descriptor), 0);
    close(descriptor);
    EXPECT_EQ(read_whole_file(out), "new\n");
}

TEST(RunProgramTest, AProgramThatCannotBeStartedGivesMinusOne)
{
    const std::array<std::string_view, 1> missing_path{"/no/such/program"};
    EXPECT_EQ(run_program(missing_path), -1);
    // Both variables name a missing directory, so the bare name cannot be found by either route.
    setenv("TESK_EXEC_PATH", "/no/such/dir", 1);
    setenv("PATH", "/no/such/dir", 1);
    const std::array<std::string_view, 2> missing_name{"tesk-no-such-program", "x"};
    EXPECT_EQ(run_program(missing_name), -1);
    const std::array<std::string_view, 0> nothing{};
    EXPECT_EQ(run_program(nothing), -1);
}

TEST(RunProgramTest, ParentIgnoresInterruptsWhileWaitingAndRestoresThemAfter)
{
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    // If the test had inherited an ignored SIGINT, it would survive the signal whatever
    // run_program did.
    ASSERT_EQ(before.sa_handler, SIG_DFL);
    // Were SIGINT or SIGQUIT not ignored, this test process would die here.
    EXPECT_EQ(run_shell("kill -INT $PPID; kill -QUIT $PPID; exit 0"), 0);
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
    sigaction(SIGQUIT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

TEST(RunProgramTest, ChildStartsWithDefaultDispositionsEvenWhenTheParentIgnores)
{
    // An ignored signal stays ignored across exec; unless the child resets it, the shell would
    // survive its own kill and return 0.
    std::signal(SIGINT, SIG_IGN);
    EXPECT_EQ(run_shell("kill -INT $$; exit 0"), SIGINT << 8);
    std::signal(SIGINT, SIG_DFL);
}

TEST(RunProgramTest, ParentOutputIsFlushedBeforeTheChildStarts)
{
    const fs::path out = scratch_directory("child-flush") / "console";
    // Redirecting stdout in a forked copy leaves the test runner's own output alone.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // A fully buffered stdout, as on a file; the parent's text must come first.
        if (std::freopen(out.c_str(), "w", stdout) == nullptr)
            _exit(90);
        std::setvbuf(stdout, nullptr, _IOFBF, 4096);
        std::fputs("parent ", stdout);
        // _exit does not flush stdio, so "parent " reaches the file only if run_program flushes
        // it.
        _exit(run_shell("printf child") == 0 ? 0 : 91);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_whole_file(out), "parent child");
}
