// paired_rounds ROUNDS DESTINATION -- PROGRAM ARGUMENTS... [+ DESTINATION -- PROGRAM ARGUMENTS...]...
// Runs the programs in turn, ROUNDS rounds, each after its DESTINATION (a file
// or a directory tree) has been removed, with standard output and error sent to
// /dev/null, and prints a line for each program: the median wall time in
// seconds, the largest peak resident memory of a run in KiB, then the time of
// each round, so that ratios can be taken round by round. Taking turns lets
// every program meet the same moods of a busy machine. Fails when a run does
// not end with status 0.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct PairedCommand {
    const char* destination = nullptr;
    std::vector<char*> program;  // ends with nullptr, for execvp
    std::vector<double> seconds;
    long peak_kib = 0;
};

bool run_once(PairedCommand& command)
{
    std::error_code ignored;
    std::filesystem::remove_all(command.destination, ignored);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int none = open("/dev/null", O_WRONLY);
        if (none < 0 || dup2(none, 1) < 0 || dup2(none, 2) < 0)
            _exit(126);
        execvp(command.program[0], command.program.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return false;
    command.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    command.peak_kib = std::max(command.peak_kib, usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The commands of the command line, each "DESTINATION -- PROGRAM ARGUMENTS...", split at "+".
bool take_commands(int argc, char** argv, std::vector<PairedCommand>& commands)
{
    for (int at = 2; at < argc;) {
        if (at + 2 >= argc || std::strcmp(argv[at + 1], "--") != 0)
            return false;
        PairedCommand command;
        command.destination = argv[at];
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<PairedCommand> commands;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 0;
    if (rounds < 1 || !take_commands(argc, argv, commands)) {
        std::fprintf(stderr, "usage: paired_rounds ROUNDS DESTINATION -- PROGRAM ARGUMENTS... [+ DESTINATION -- ...]...\n");
        return 2;
    }
    for (int round = 0; round < rounds; ++round)
        for (PairedCommand& command : commands)
            if (!run_once(command)) {
                std::fprintf(stderr, "paired_rounds: %s failed\n", command.program[0]);
                return 1;
            }
    for (PairedCommand& command : commands) {
        std::filesystem::remove_all(command.destination);
        std::printf("%.6f %ld", median(command.seconds), command.peak_kib);
        for (const double seconds : command.seconds)
            std::printf(" %.6f", seconds);
        std::printf("\n");
    }
    return 0;
}
