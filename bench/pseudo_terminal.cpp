/*
 * Starts a program on a pseudo-terminal and forms what a terminal would send it: the bytes of keys
 * and the report of the cursor's position.
 */
#include "bench/pseudo_terminal.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pty.h>
#include <unistd.h>

TerminalProgram start_on_terminal(const char* rows, const char* columns, char** program)
{
    winsize size{};
    size.ws_row = static_cast<unsigned short>(std::atoi(rows));
    size.ws_col = static_cast<unsigned short>(std::atoi(columns));
    TerminalProgram started;
    // The child gets the terminal as its standard input, output and error, already sized when the
    // program starts.
    started.child = forkpty(&started.master, nullptr, nullptr, &size);
    if (started.child < 0)
        std::perror("forkpty");
    if (started.child == 0) {
        execvp(program[0], program);
        _exit(127);
    }
    return started;
}

std::string key_bytes(const char* text)
{
    std::string out;
    for (const char* at = text; *at; ++at) {
        if (std::strncmp(at, "\\033", 4) == 0) {
            out.push_back('\033');
            // With the loop's own step this passes four characters: "\033[B" gives ESC, [ and B.
            at += 3;
        } else if (std::strncmp(at, "\\e", 2) == 0) {
            out.push_back('\033');
            at += 1;
        } else {
            out.push_back(*at);
        }
    }
    return out;
}

void answer_cursor_request(int master, std::string_view sent)
{
    if (sent.find("\x1b[6n") == std::string_view::npos)
        return;
    const char* column = std::getenv("BENCH_CURSOR_COLUMN");
    // The row is fixed at 1; with the variable unset the answer is ESC[1;7R.
    const std::string answer = std::string("\x1b[1;") + (column != nullptr ? column : "7") + "R";
    if (write(master, answer.data(), answer.size()) < 0)
        return;
}
