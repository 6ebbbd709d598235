// The converter ends a run early through exit (its orderly exit). The fuzz
// targets are linked with --wrap=exit, so that inside a fuzzed run that end
// comes back to the target as an exception, an ordinary outcome, while
// libFuzzer's own exit still ends the process.
#pragma once
#include "converter/run_settings.hpp"

struct RunEnded {
    int status = 0;
};

// While set, exit throws RunEnded.
extern bool inside_fuzzed_run;

// Runs operation, which may end the run; returns its exit status, or -1 when it
// returned on its own. Closes every stream of the run afterwards.
template <typename Operation>
int run_fuzzed(Operation operation)
{
    int status = -1;
    inside_fuzzed_run = true;
    try {
        operation();
    } catch (const RunEnded& ended) {
        status = ended.status;
    }
    inside_fuzzed_run = false;
    close_run_streams();
    return status;
}
