// The ending signals (platform/ending_signals.hpp) in a program that runs
// children. With no child running, each deletes the program's own files and
// ends the program by that same signal. While a child runs, SIGINT and SIGQUIT
// are ignored and every other ending signal reaches the child: passed on as it
// is (the program ends by it once the child has ended), or, for the shell of a
// viewer, as the hang-up of a closed terminal (the program ends at once).
#pragma once
#include <csignal>
#include <sys/types.h>

// Installs the handlers, but for a signal ignored from the start, which stays
// ignored; a program that never calls it keeps its own. A failed write is an
// ordinary write error from then on (make_write_failures_plain).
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

// What an ending signal does to the child that runs.
enum class ChildOnEnd {
    // It gets the same signal, and the program waits for its end: a child that
    // holds the terminal puts it back first.
    same_signal,
    // Its process group gets SIGHUP and SIGCONT, as from a terminal that has
    // closed, and the program stops waiting for it.
    hang_up,
};

// The child that an ending signal reaches; 0 for none. Set and cleared with
// the ending signals held.
void watch_child(pid_t child, ChildOnEnd how = ChildOnEnd::same_signal);
// From a handler of an ending signal (async-signal-safe): gives the signal to
// the watched child as watch_child was told. False when no child is watched.
bool pass_to_watched_child(int signal_number);
// Whether the watched child was hung up: the program no longer waits for it.
bool watched_child_hung_up();
// When a signal was passed on to the child that has now ended: deletes the run's
// own files and ends the program by that signal. Returns when none was.
void end_on_passed_signal();
