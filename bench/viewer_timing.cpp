// viewer_timing ROWS COLUMNS RUNS FIRST END END_KEY QUIT_KEY -- PROGRAM ARGUMENTS...
// Runs a full-screen viewer on a pseudo-terminal of ROWS x COLUMNS, RUNS times,
// and times two things in each run: from the start until the output holds the
// text FIRST (a line of the first screen), and from sending END_KEY (right
// after that) until it holds the text END (a line of the end screen). Then
// QUIT_KEY ends the viewer. Prints the fastest first screen and end, in
// milliseconds, and the largest peak resident memory of a run, in KiB.
// Keys are written with \033 for ESC.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/pseudo_terminal.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// How long a viewer may take for one screen before the run counts as failed.
constexpr int give_up_milliseconds = 20000;

// Reads what the program sends until the bytes seen since the call hold text.
// False when it never came.
bool read_until(int master, const std::string& text)
{
    std::string seen;
    char buffer[65536];
    const auto deadline = Clock::now() + std::chrono::milliseconds(give_up_milliseconds);
    while (seen.find(text) == std::string::npos) {
        pollfd ready{master, POLLIN, 0};
        if (Clock::now() > deadline || poll(&ready, 1, 100) < 0)
            return false;
        if (ready.revents == 0)
            continue;
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        answer_cursor_request(master, std::string_view(buffer, static_cast<std::size_t>(got)));
        seen.append(buffer, static_cast<std::size_t>(got));
        // Only the tail can still hold the start of the text.
        if (seen.find(text) == std::string::npos && seen.size() >= text.size())
            seen.erase(0, seen.size() - text.size() + 1);
    }
    return true;
}

double milliseconds_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct RunTimes {
    double first_ms = 0;
    double end_ms = 0;
    long peak_kib = 0;
    bool ok = false;
};

struct Setup {
    const char* rows = nullptr;
    const char* columns = nullptr;
    std::string first, end, end_key, quit_key;
    char** program = nullptr;
};

RunTimes run_once(const Setup& setup)
{
    RunTimes times;
    const auto start = Clock::now();
    const TerminalProgram program = start_on_terminal(setup.rows, setup.columns, setup.program);
    if (program.child < 0)
        return times;
    const int master = program.master;
    const pid_t child = program.child;
    bool ok = read_until(master, setup.first);
    times.first_ms = milliseconds_since(start);
    const auto end_start = Clock::now();
    ok = ok && write(master, setup.end_key.data(), setup.end_key.size()) == static_cast<ssize_t>(setup.end_key.size());
    ok = ok && read_until(master, setup.end);
    times.end_ms = milliseconds_since(end_start);
    if (!ok || write(master, setup.quit_key.data(), setup.quit_key.size()) < 0)
        kill(child, SIGTERM);
    // Drain until the viewer has gone, so that it never waits on a full terminal.
    char buffer[65536];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    close(master);
    times.peak_kib = usage.ru_maxrss;
    times.ok = ok;
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 10 || std::strcmp(argv[8], "--") != 0) {
        std::fprintf(stderr, "usage: viewer_timing ROWS COLUMNS RUNS FIRST END END_KEY QUIT_KEY -- PROGRAM ARGUMENTS...\n");
        return 2;
    }
    Setup setup;
    setup.rows = argv[1];
    setup.columns = argv[2];
    const int runs = std::atoi(argv[3]);
    setup.first = argv[4];
    setup.end = argv[5];
    setup.end_key = key_bytes(argv[6]);
    setup.quit_key = key_bytes(argv[7]);
    setup.program = argv + 9;
    RunTimes best;
    for (int n = 0; n < runs; ++n) {
        const RunTimes times = run_once(setup);
        if (!times.ok) {
            std::fprintf(stderr, "viewer_timing: %s never showed a screen\n", setup.program[0]);
            return 1;
        }
        best.first_ms = n == 0 ? times.first_ms : std::min(best.first_ms, times.first_ms);
        best.end_ms = n == 0 ? times.end_ms : std::min(best.end_ms, times.end_ms);
        best.peak_kib = std::max(best.peak_kib, times.peak_kib);
    }
    std::printf("%.1f %.1f %ld\n", best.first_ms, best.end_ms, best.peak_kib);
    return 0;
}
