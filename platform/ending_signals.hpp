// The signals that end a program from outside, and the signals it inherits.
// Every program of the system answers each ending signal the same way: its own
// files deleted (and its terminal put back), then ended by that same signal.
// This is their one list; tesk, teskv, lha and the menu take it from here.
#pragma once
#include <array>
#include <csignal>

inline constexpr std::array ending_signals{SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM,
                                           SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

// The ending signals as a set, for a handler's mask and for holding them.
inline sigset_t ending_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : ending_signals)
        sigaddset(&set, signal_number);
    return set;
}

// Sets the handler (or SIG_DFL, SIG_IGN) of the signal, with the flags and no
// other signal held while it runs.
void install_signal_handler(int signal_number, void (*handler)(int), int flags);

// Notes which signals were ignored when the program started (nohup, a job in
// the background): those stay ignored, in the program and in its children.
// Called before the program sets any signal of its own; later calls do nothing.
void note_inherited_signals();
// Whether the signal was ignored when the program started (false before
// note_inherited_signals).
bool ignored_from_start(int signal_number);
// The signals a child starts with at their default: all but those ignored when
// the program started.
sigset_t signals_reset_in_child();
// Makes a failed write an ordinary write error: a file-size limit (SIGXFSZ,
// ignored) fails the write with EFBIG, and a pipe or terminal whose reader has
// gone (SIGPIPE, caught by a handler that does nothing) fails it with EPIPE.
// A child starts with both at their default, unless ignored from the start.
void make_write_failures_plain();
