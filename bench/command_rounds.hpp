// The commands that the timing tools take from their command line, and one
// timed run of a command as a whole process.
#pragma once

#include <vector>

struct RoundCommand {
    const char* place = nullptr;  // what stands before its "--": an output or a destination
    std::vector<char*> program;   // ends with nullptr, for execvp
};

struct RunFigures {
    double seconds = 0;
    long peak_kib = 0;
    bool ok = false;  // ended with status 0
};

// The commands of argv[2] on, each "PLACE -- PROGRAM ARGUMENTS...", split at
// "+"; false when the line holds none or one is malformed.
bool take_commands(int argc, char** argv, std::vector<RoundCommand>& commands);

// Runs the command once, its standard output into output (created or emptied),
// its standard error to /dev/null: the wall time and peak resident memory.
RunFigures run_once(const RoundCommand& command, const char* output);
