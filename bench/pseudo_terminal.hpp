// Programs run on a pseudo-terminal of their own, for the viewer benchmarks.
#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

struct TerminalProgram {
    int master = -1;  // the terminal's side that the benchmark reads and writes
    pid_t child = -1;  // below 0 when the program could not be started
};

// Starts program (its arguments, ending with a null pointer) on a new
// pseudo-terminal of rows x columns, given as decimal texts.
TerminalProgram start_on_terminal(const char* rows, const char* columns, char** program);
// "\033[B" and the like, with \033 (or \e) written out, as the bytes a key sends.
std::string key_bytes(const char* text);
// Answers a cursor-position request in what the program sent, as a terminal
// does: as xterm answers the viewer's start-up probe (column 7: ambiguous
// characters one column wide, every character repeated), or with the column
// in BENCH_CURSOR_COLUMN (tmux: 5, ASCII alone repeated).
void answer_cursor_request(int master, std::string_view sent);
