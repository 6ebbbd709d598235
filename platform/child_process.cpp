#include "platform/child_process.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/ending_signals.hpp"
#include "platform/limits.hpp"
#include "platform/program_path.hpp"
#include "platform/run_signals.hpp"

extern char** environ;

namespace {

using PathBuffer = std::array<char, name_capacity_bytes>;

// SIGINT and SIGQUIT ignored while a child runs, as system() does, so that the
// parent lives on to delete its files when the user interrupts the child.
struct IgnoredInterrupts {
    struct sigaction interrupt {};
    struct sigaction quit {};
};

IgnoredInterrupts ignore_interrupts()
{
    IgnoredInterrupts saved;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved.interrupt);
    sigaction(SIGQUIT, &ignore, &saved.quit);
    return saved;
}

void restore_interrupts(const IgnoredInterrupts& saved)
{
    sigaction(SIGINT, &saved.interrupt, nullptr);
    sigaction(SIGQUIT, &saved.quit, nullptr);
}

// The child starts with every signal at its default disposition but those
// ignored when this program started, and none blocked.
void set_default_signals(posix_spawnattr_t& attributes)
{
    const sigset_t reset = signals_reset_in_child();
    sigset_t no_signals;
    sigemptyset(&no_signals);
    posix_spawnattr_setsigdefault(&attributes, &reset);
    posix_spawnattr_setsigmask(&attributes, &no_signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

// The child is reaped only once it is no longer watched, so that a signal passed
// on can never reach another process that has been given its number. A child
// that has been hung up is not waited for: the program ends without it.
int wait_for_child(pid_t child)
{
    siginfo_t ended {};
    while (!watched_child_hung_up() && waitid(P_PID, child, &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    int status = 0;
    const EndingSignalsHeld held;
    const bool hung_up = watched_child_hung_up();
    watch_child(0);
    if (hung_up)
        return SIGHUP << 8;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFSIGNALED(status))
        return (WTERMSIG(status) & 0xFF) << 8;
    return WEXITSTATUS(status);
}

// Spawns path with argv; standard_output, when not -1, becomes the child's stdout,
// and directory, when not null, its current directory.
int spawn_and_wait(const char* path, char* const* argv, int standard_output, ChildOnEnd on_end, const char* directory)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (standard_output >= 0)
        posix_spawn_file_actions_adddup2(&actions, standard_output, STDOUT_FILENO);
    if (directory != nullptr)
        posix_spawn_file_actions_addchdir_np(&actions, directory);
    set_default_signals(attributes);
    const IgnoredInterrupts saved = ignore_interrupts();
    pid_t child = 0;
    int spawned = 0;
    {
        // A signal that comes while the child starts waits until it is watched.
        const EndingSignalsHeld held;
        spawned = posix_spawn(&child, path, &actions, &attributes, argv, environ);
        if (spawned == 0)
            watch_child(child, on_end);
    }
    const int result = spawned == 0 ? wait_for_child(child) : -1;
    restore_interrupts(saved);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    end_on_passed_signal();
    if (spawned != 0)
        errno = spawned;
    return result;
}

}  // namespace

int run_program(std::span<const std::string_view> arguments, int standard_output, ChildOnEnd on_end,
                const char* directory)
{
    PathBuffer path{};
    if (arguments.empty() || !find_program(arguments[0], path)) {
        errno = ENOENT;
        return -1;
    }
    std::vector<std::string> words(arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // What the parent has written shows before anything of the child's.
    std::fflush(stdout);
    std::fflush(stderr);
    return spawn_and_wait(path.data(), argv.data(), standard_output, on_end, directory);
}
