// run_measured RUNS OUTPUT -- PROGRAM ARGUMENTS...
// Runs PROGRAM RUNS times, each time with its standard output sent to OUTPUT
// (created or emptied) and its standard error to /dev/null, and prints the
// fastest run's wall time in seconds and the largest peak resident memory of a
// run in KiB. Fails when a run does not end with status 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RunFigures {
    double seconds = 0;
    long peak_kib = 0;
    bool ok = false;
};

RunFigures run_once(const char* output, char** program)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = open("/dev/null", O_WRONLY);
        if (out < 0 || none < 0 || dup2(out, 1) < 0 || dup2(none, 2) < 0)
            _exit(126);
        execvp(program[0], program);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    RunFigures figures;
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return figures;
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.peak_kib = usage.ru_maxrss;
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: run_measured RUNS OUTPUT -- PROGRAM ARGUMENTS...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    RunFigures best;
    for (int n = 0; n < runs; ++n) {
        const RunFigures figures = run_once(argv[2], argv + 4);
        if (!figures.ok) {
            std::fprintf(stderr, "run_measured: %s failed\n", argv[4]);
            return 1;
        }
        if (n == 0 || figures.seconds < best.seconds)
            best.seconds = figures.seconds;
        if (figures.peak_kib > best.peak_kib)
            best.peak_kib = figures.peak_kib;
    }
    std::printf("%.6f %ld\n", best.seconds, best.peak_kib);
    return 0;
}
