// terminal_bytes ROWS COLUMNS KEY COUNT -- PROGRAM ARGUMENTS...
// Runs PROGRAM on a pseudo-terminal of ROWS x COLUMNS, waits until its first
// screen is drawn, then sends KEY (an escape sequence such as "\033[B") COUNT
// times, each once the terminal has gone quiet, and prints the bytes the
// program sent for the first screen and the average per key. Ends the program
// with SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "bench/pseudo_terminal.hpp"

namespace {

// How long the terminal must stay silent for a screen update to count as done.
constexpr int quiet_milliseconds = 120;
// How long the terminal must stay silent for the first screen to count as drawn.
constexpr int start_quiet_milliseconds = 500;

// Reads what the program sends until it has been silent for quiet_ms; the byte count.
std::size_t drain(int master, int quiet_ms)
{
    std::size_t total = 0;
    char buffer[65536];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, quiet_ms) <= 0)
            return total;
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0)
            return total;
        total += static_cast<std::size_t>(got);
        answer_cursor_request(master, std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

// The bytes the program sends for each of count presses of key, added up.
std::size_t bytes_for_keys(int master, const std::string& key, int count)
{
    std::size_t total = 0;
    for (int n = 0; n < count; ++n) {
        if (write(master, key.data(), key.size()) != static_cast<ssize_t>(key.size()))
            break;
        total += drain(master, quiet_milliseconds);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
        std::fprintf(stderr, "usage: terminal_bytes ROWS COLUMNS KEY COUNT -- PROGRAM ARGUMENTS...\n");
        return 2;
    }
    const int count = std::atoi(argv[4]);
    const TerminalProgram program = start_on_terminal(argv[1], argv[2], argv + 6);
    if (program.child < 0)
        return 1;
    const int master = program.master;
    const pid_t child = program.child;
    const std::size_t first_screen = drain(master, start_quiet_milliseconds);
    const std::size_t keys_total = bytes_for_keys(master, key_bytes(argv[3]), count);
    kill(child, SIGTERM);
    drain(master, quiet_milliseconds);
    waitpid(child, nullptr, 0);
    std::printf("%zu %.1f\n", first_screen, count > 0 ? static_cast<double>(keys_total) / count : 0.0);
    return 0;
}
