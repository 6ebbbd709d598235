#include "platform/run_signals.hpp"

#include <array>
#include <cerrno>
#include <unistd.h>

#include "platform/owned_files.hpp"

namespace {

constexpr std::array<int, 4> ending_signals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};

volatile std::sig_atomic_t watched_child = 0;
volatile std::sig_atomic_t passed_signal = 0;

sigset_t ending_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : ending_signals)
        sigaddset(&set, signal_number);
    return set;
}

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

void on_ending_signal(int signal_number)
{
    const int saved_errno = errno;
    const pid_t child = watched_child;
    if (child == 0)
        end_by_signal(signal_number);
    // The child ends first, so that it can put back the terminal it holds; SIGINT
    // and SIGQUIT are the child's own business (the terminal sends them to it too).
    if (signal_number == SIGTERM || signal_number == SIGHUP) {
        kill(child, signal_number);
        passed_signal = signal_number;
    }
    errno = saved_errno;
}

}  // namespace

void catch_run_signals()
{
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    action.sa_mask = ending_signal_set();
    for (const int signal_number : ending_signals) {
        // A signal ignored from the start (nohup, a background job) stays ignored.
        struct sigaction inherited {};
        if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN)
            sigaction(signal_number, &action, nullptr);
    }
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

void watch_child(pid_t child)
{
    watched_child = child;
}

void end_on_passed_signal()
{
    const int signal_number = passed_signal;
    if (signal_number != 0)
        end_by_signal(signal_number);
}
