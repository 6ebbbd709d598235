/*
 * Turns exit into a RunEnded exception during a fuzzed run, clearing the flag first so that a
 * later exit is real.
 */
#include "fuzz/run_end_for_fuzzing.hpp"

bool inside_fuzzed_run = false;

extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (!inside_fuzzed_run)
        __real_exit(status);
    inside_fuzzed_run = false;
    throw RunEnded{status};
}
