// Starting the outside programs and the viewer, and waiting for them.
#pragma once
#include <span>
#include <string_view>

// Starts arguments[0] (found by find_program) with the arguments as separate words
// and waits for it. With standard_output other than -1, the child's standard
// output is that descriptor. While the child runs, SIGINT and SIGQUIT are ignored
// here and an ending signal caught by catch_run_signals is passed on to the child
// (the program then ends by it once the child has ended); the child starts with
// default dispositions. Returns -1 when the
// program cannot be started, else the child's end code: the exit status in the low
// byte, the number of the signal that ended it, if any, in the high byte.
int run_program(std::span<const std::string_view> arguments, int standard_output = -1);
