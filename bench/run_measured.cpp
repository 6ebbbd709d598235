// run_measured RUNS OUTPUT -- PROGRAM ARGUMENTS... [+ OUTPUT -- PROGRAM ARGUMENTS...]...
// Runs the programs in turn, RUNS rounds, each with its standard output sent to
// its OUTPUT (created or emptied) and its standard error to /dev/null, and prints
// a line for each program: the fastest run's wall time in seconds and the largest
// peak resident memory of a run in KiB. Taking turns lets every program meet the
// same moods of a busy machine. Fails when a run does not end with status 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct RunFigures {
    double seconds = 0;
    long peak_kib = 0;
    bool ok = false;
};

struct MeasuredCommand {
    const char* output = nullptr;
    std::vector<char*> program;  // ends with nullptr, for execvp
    RunFigures best;
};

RunFigures run_once(const char* output, char* const* program)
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

// The commands of the command line, each "OUTPUT -- PROGRAM ARGUMENTS...", split at "+".
bool take_commands(int argc, char** argv, std::vector<MeasuredCommand>& commands)
{
    for (int at = 2; at < argc;) {
        if (at + 2 >= argc || std::strcmp(argv[at + 1], "--") != 0)
            return false;
        MeasuredCommand command;
        command.output = argv[at];
        for (at += 2; at < argc && std::strcmp(argv[at], "+") != 0; ++at)
            command.program.push_back(argv[at]);
        if (command.program.empty())
            return false;
        command.program.push_back(nullptr);
        commands.push_back(command);
        if (at < argc)
            ++at;  // the "+"
    }
    return !commands.empty();
}

bool keep_best(MeasuredCommand& command, bool first_round)
{
    const RunFigures figures = run_once(command.output, command.program.data());
    if (!figures.ok) {
        std::fprintf(stderr, "run_measured: %s failed\n", command.program[0]);
        return false;
    }
    if (first_round || figures.seconds < command.best.seconds)
        command.best.seconds = figures.seconds;
    if (figures.peak_kib > command.best.peak_kib)
        command.best.peak_kib = figures.peak_kib;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<MeasuredCommand> commands;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    if (runs < 1 || !take_commands(argc, argv, commands)) {
        std::fprintf(stderr, "usage: run_measured RUNS OUTPUT -- PROGRAM ARGUMENTS... [+ OUTPUT -- PROGRAM ARGUMENTS...]...\n");
        return 2;
    }
    for (int round = 0; round < runs; ++round)
        for (MeasuredCommand& command : commands)
            if (!keep_best(command, round == 0))
                return 1;
    for (const MeasuredCommand& command : commands)
        std::printf("%.6f %ld\n", command.best.seconds, command.best.peak_kib);
    return 0;
}
