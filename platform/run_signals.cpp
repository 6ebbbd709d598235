#include "platform/run_signals.hpp"

#include <cerrno>
#include <unistd.h>

#include "platform/ending_signals.hpp"
#include "platform/owned_files.hpp"

namespace {

volatile std::sig_atomic_t watched_child = 0;
volatile std::sig_atomic_t hang_up_child = 0;
volatile std::sig_atomic_t hung_up = 0;
volatile std::sig_atomic_t passed_signal = 0;

// Async-signal-safe: unlink, sigaction, sigprocmask and raise only.
[[noreturn]] void end_by_signal(int signal_number)
{
    delete_owned_files();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);  // reached only if the signal was somehow survived
}

// A closed terminal hangs up its foreground process group. A shell with job
// control has a group of its own; a child still in ours is hung up alone, so
// that the signal never comes back to this program or its parent. (getpgid is
// a bare system call on Linux, safe in a handler though POSIX does not list it.)
void hang_up(pid_t child)
{
    const pid_t group = getpgid(child);
    const pid_t target = group > 0 && group != getpgrp() ? -group : child;
    kill(target, SIGHUP);
    kill(target, SIGCONT);
}

void on_ending_signal(int signal_number)
{
    const int saved_errno = errno;
    if (!pass_to_watched_child(signal_number))
        end_by_signal(signal_number);
    errno = saved_errno;
}

}  // namespace

void catch_run_signals()
{
    note_inherited_signals();
    make_write_failures_plain();
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    action.sa_mask = ending_signal_set();
    // No SA_RESTART: a wait for a child is interrupted, and sees a hang-up.
    for (const int signal_number : ending_signals)
        if (!ignored_from_start(signal_number))
            sigaction(signal_number, &action, nullptr);
}

EndingSignalsHeld::EndingSignalsHeld()
{
    const sigset_t set = ending_signal_set();
    sigprocmask(SIG_BLOCK, &set, &previous);
}

EndingSignalsHeld::~EndingSignalsHeld()
{
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void watch_child(pid_t child, ChildOnEnd how)
{
    hang_up_child = how == ChildOnEnd::hang_up ? 1 : 0;
    hung_up = 0;
    watched_child = child;
}

bool pass_to_watched_child(int signal_number)
{
    const pid_t child = watched_child;
    if (child == 0)
        return false;
    if (hang_up_child != 0) {
        if (hung_up == 0)
            hang_up(child);
        hung_up = 1;
        return true;
    }
    // SIGINT and SIGQUIT are ignored while a child runs: they are the child's
    // own business (the terminal sends them to it too).
    if (signal_number != SIGINT && signal_number != SIGQUIT) {
        kill(child, signal_number);
        passed_signal = signal_number;
    }
    return true;
}

bool watched_child_hung_up()
{
    return hung_up != 0;
}

void end_on_passed_signal()
{
    const int signal_number = passed_signal;
    if (signal_number != 0)
        end_by_signal(signal_number);
}
