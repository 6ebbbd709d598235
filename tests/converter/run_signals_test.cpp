// Every ending signal from outside, to the real tesk: its own files go, files
// that stood before stay, and it ends by that same signal; with a child
// running, the child gets the signal first.
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/converter/tesk_process.hpp"

namespace {

// Every signal that ends a program from outside.
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

using Names = std::vector<std::string>;

// Starts tesk with the arguments in place.work, the ending signals at their
// defaults, standard input, output and error on /dev/null, TMP the work directory.
pid_t start_tesk(const RunPlace& place, const std::vector<std::string>& arguments)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    for (const int signal_number : ending_signals)
        signal(signal_number, SIG_DFL);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(place.work.c_str()) != 0)
        _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    const std::string exec_path = "TESK_EXEC_PATH=" + place.helpers.string();
    const std::string tmp = "TMP=" + place.work.string();
    const char* environment[] = {"PATH=/usr/bin:/bin", "LC_ALL=C", exec_path.c_str(), tmp.c_str(), nullptr};
    std::vector<const char*> argv{TESK_PROGRAM};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    execve(TESK_PROGRAM, const_cast<char* const*>(argv.data()), const_cast<char* const*>(environment));
    _exit(127);
}

// Waits until path exists, at most ten seconds.
bool wait_for(const fs::path& path)
{
    for (int step = 0; step < 10000; ++step) {
        if (fs::exists(path))
            return true;
        usleep(1000);
    }
    return false;
}

int ended_by(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
}

}  // namespace

// tesk waits for the rest of its document from a FIFO that this test holds
// open: the temporary file and the .LOD's work file exist, no child runs.
TEST(RunSignalsTest, WithNoChildEachEndingSignalDeletesTheFilesAndEndsTesk)
{
    for (const int signal_number : ending_signals) {
        SCOPED_TRACE(strsignal(signal_number));
        const RunPlace place = fresh_run_place("signal-no-child");
        write_file(place.work / "DOC.LOD", "an earlier text\r\n");
        ASSERT_EQ(mkfifo((place.work / "DOC.OAS").c_str(), 0600), 0);
        const int writer = open((place.work / "DOC.OAS").c_str(), O_RDWR);
        ASSERT_GE(writer, 0);
        const pid_t tesk = start_tesk(place, {"-ci", "DOC.OAS"});
        ASSERT_TRUE(wait_for(place.work / "tesktmp.$$$"));
        kill(tesk, signal_number);
        EXPECT_EQ(ended_by(tesk), signal_number);
        close(writer);
        EXPECT_EQ(directory_names(place.work), (Names{"DOC.LOD", "DOC.OAS"}));
        EXPECT_EQ(read_file(place.work / "DOC.LOD"), "an earlier text\r\n");
        fs::remove_all(place.root);
    }
}

// The viewer (a stand-in that waits) gets every ending signal but INT and QUIT,
// which the terminal would have sent it itself; tesk then ends by it.
TEST(RunSignalsTest, WhileAChildRunsTheSignalIsPassedOnToIt)
{
    for (const int signal_number : ending_signals) {
        if (signal_number == SIGINT || signal_number == SIGQUIT)
            continue;
        SCOPED_TRACE(strsignal(signal_number));
        const RunPlace place = fresh_run_place("signal-child");
        make_document(place.work / "DOC.OAS", two_line_document);
        const fs::path started = place.records / "started";
        // The number is written whole under another name, then renamed: the name
        // appears only with the number in it.
        write_file(place.helpers / "teskv", "#!/bin/sh\necho $$ > '" + started.string() + ".part'\nmv '" +
                                                started.string() + ".part' '" + started.string() + "'\nexec sleep 60\n");
        fs::permissions(place.helpers / "teskv", fs::perms::owner_all);
        const pid_t tesk = start_tesk(place, {"-ci", "DOC.OAS"});
        ASSERT_TRUE(wait_for(started));
        const pid_t viewer = std::stoi(read_file(started));
        kill(tesk, signal_number);
        EXPECT_EQ(ended_by(tesk), signal_number);
        EXPECT_NE(kill(viewer, 0), 0) << "the viewer is left";
        // The .LOD was put in place before the viewer started; the temporary file is gone.
        EXPECT_EQ(directory_names(place.work), (Names{"DOC.LOD", "DOC.OAS"}));
        fs::remove_all(place.root);
    }
}
