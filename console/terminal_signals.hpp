// Signals while a program holds the terminal: a request to end (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT from outside) only sets a flag, which the key reading acts on;
// a fatal signal puts the terminal back at once and is raised again.
#pragma once

void catch_terminal_signals();
// When an end was requested: puts the terminal back and ends the program by
// that same signal. Returns when none was.
void end_on_requested_signal();
