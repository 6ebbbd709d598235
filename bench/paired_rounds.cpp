// paired_rounds ROUNDS DESTINATION -- PROGRAM ARGUMENTS... [+ DESTINATION -- PROGRAM ARGUMENTS...]...
// Runs the programs in turn, ROUNDS rounds, each after its DESTINATION (a file
// or a directory tree) has been removed, with standard output and error sent to
// /dev/null, and prints a line for each program: the median wall time in
// seconds, the largest peak resident memory of a run in KiB, then the time of
// each round, so that ratios can be taken round by round. Taking turns lets
// every program meet the same moods of a busy machine. Fails when a run does
// not end with status 0.
#include "bench/command_rounds.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

struct PairedCommand {
    RoundCommand command;  // its place is the destination
    std::vector<double> seconds;
    long peak_kib = 0;
};

bool run_round(PairedCommand& paired)
{
    std::error_code ignored;
    std::filesystem::remove_all(paired.command.place, ignored);
    const RunFigures figures = run_once(paired.command, "/dev/null");
    paired.seconds.push_back(figures.seconds);
    paired.peak_kib = std::max(paired.peak_kib, figures.peak_kib);
    return figures.ok;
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
    std::vector<RoundCommand> taken;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 0;
    if (rounds < 1 || !take_commands(argc, argv, taken)) {
        std::fprintf(stderr, "usage: paired_rounds ROUNDS DESTINATION -- PROGRAM ARGUMENTS... [+ DESTINATION -- ...]...\n");
        return 2;
    }
    std::vector<PairedCommand> commands;
    for (const RoundCommand& command : taken)
        commands.push_back({command, {}, 0});
    for (int round = 0; round < rounds; ++round)
        for (PairedCommand& command : commands)
            if (!run_round(command)) {
                std::fprintf(stderr, "paired_rounds: %s failed\n", command.command.program[0]);
                return 1;
            }
    for (PairedCommand& command : commands) {
        std::filesystem::remove_all(command.command.place);
        std::printf("%.6f %ld", median(command.seconds), command.peak_kib);
        for (const double seconds : command.seconds)
            std::printf(" %.6f", seconds);
        std::printf("\n");
    }
    return 0;
}
