// Signals while a program holds the terminal: a request to end (an ending
// signal, platform/ending_signals.hpp) only sets a flag, which the key reading
// acts on, and hangs up a child that runs meanwhile (the shell);
// a fatal signal puts the terminal back at once and is raised again. A new
// size (SIGWINCH), a stop asked for from outside (SIGTSTP) and a continue
// (SIGCONT) only set flags too, which the console follows between keys.
#pragma once

void catch_terminal_signals();
// When an end was requested: puts the terminal back and ends the program by
// that same signal. Returns when none was.
void end_on_requested_signal();
// The terminal has gone (hang-up, end of input, an error): ends the program as
// the hang-up signal does, whichever of the two reaches it first; a request to
// end that came before keeps its own signal. Does not return.
[[noreturn]] void end_on_lost_terminal();

struct TerminalEvents {
    bool resized = false;
    bool stop_requested = false;
    bool continued = false;
};

// Whether any of them came since they were last taken.
bool terminal_events_pending();
// What came since they were last taken, and clears it.
TerminalEvents take_terminal_events();
// Stops the whole process group, as the terminal's suspend key would stop it
// (so that a parent waiting for this program stops too and the shell takes
// the terminal back); returns once continued.
void stop_process_group();
