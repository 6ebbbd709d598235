// Starting the outside programs and the viewer, and waiting for them.
#pragma once
#include <span>
#include <string_view>

// Starts arguments[0] (found by find_program) with the arguments as separate words
// and waits for it. With standard_output_file, the child's standard output goes to
// that file, created or emptied first. While the child runs, SIGINT and SIGQUIT are
// ignored here; the child starts with default dispositions. Returns -1 when the
// program cannot be started, else the child's end code: the exit status in the low
// byte, the number of the signal that ended it, if any, in the high byte.
int run_program(std::span<const std::string_view> arguments, const char* standard_output_file = nullptr);
