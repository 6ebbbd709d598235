// The converter's run, from its command line to the deletions after the viewer.
#pragma once
#include <span>

// Runs the converter on its arguments (the program's own name first); ends the
// process with the run's status.
[[noreturn]] void run_converter(std::span<const char* const> arguments);

// The end of a run whose walk is over, whole or as far as the document allowed:
// writes the closing lines, puts the .LOD in place, shows the text in the viewer,
// deletes the run's own files and ends with status (1 when a text file could
// not be written whole).
[[noreturn]] void finish_run(int status);
