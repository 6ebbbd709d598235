// The signals that end a run: SIGTERM, SIGHUP, SIGINT and SIGQUIT. With no child
// running, each deletes the run's own files and ends the program by that same
// signal. While a child runs, SIGINT and SIGQUIT are ignored and SIGTERM and
// SIGHUP are passed on to it; the run ends by the signal once the child has ended.
#pragma once
#include <csignal>
#include <sys/types.h>

// Installs the handlers, but for a signal ignored from the start, which stays
// ignored; a program that never calls it keeps its own.
void catch_run_signals();

// While one of these lives, the ending signals wait (blocked), so that a step
// and its record of what it made are never torn apart by a signal.
struct EndingSignalsHeld {
    sigset_t previous;
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// The child that an ending signal is passed on to; 0 for none. Set and cleared
// with the ending signals held.
void watch_child(pid_t child);
// When a signal was passed on to the child that has now ended: deletes the run's
// own files and ends the program by that signal. Returns when none was.
void end_on_passed_signal();
