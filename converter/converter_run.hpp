// The converter's run, from its command line to the deletions after the viewer.
#pragma once
#include <span>

// Runs the converter on its arguments (the program's own name first); ends the
// process with the run's status.
[[noreturn]] void run_converter(std::span<const char* const> arguments);

