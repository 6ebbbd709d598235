// run_measured RUNS OUTPUT -- PROGRAM ARGUMENTS... [+ OUTPUT -- PROGRAM ARGUMENTS...]...
// Runs the programs in turn, RUNS rounds, each with its standard output sent to
// its OUTPUT (created or emptied) and its standard error to /dev/null, and prints
// a line for each program: the fastest run's wall time in seconds and the largest
// peak resident memory of a run in KiB. Taking turns lets every program meet the
// same moods of a busy machine. Fails when a run does not end with status 0.
#include "bench/command_rounds.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct MeasuredCommand {
    RoundCommand command;  // its place is the output
    RunFigures best;
};

bool keep_best(MeasuredCommand& command, bool first_round)
{
    const RunFigures figures = run_once(command.command, command.command.place);
    if (!figures.ok) {
        std::fprintf(stderr, "run_measured: %s failed\n", command.command.program[0]);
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
    std::vector<RoundCommand> taken;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    if (runs < 1 || !take_commands(argc, argv, taken)) {
        std::fprintf(stderr, "usage: run_measured RUNS OUTPUT -- PROGRAM ARGUMENTS... [+ OUTPUT -- PROGRAM ARGUMENTS...]...\n");
        return 2;
    }
    std::vector<MeasuredCommand> commands;
    for (const RoundCommand& command : taken)
        commands.push_back({command, {}});
    for (int round = 0; round < runs; ++round)
        for (MeasuredCommand& command : commands)
            if (!keep_best(command, round == 0))
                return 1;
    for (const MeasuredCommand& command : commands)
        std::printf("%.6f %ld\n", command.best.seconds, command.best.peak_kib);
    return 0;
}
