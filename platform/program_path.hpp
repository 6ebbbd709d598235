// The running program's own file, as the system reports it, and the programs
// it starts, found in the places it keeps them.
#pragma once
#include <span>
#include <string_view>

// The real path of the running executable; false when it cannot be had or does
// not fit path_out (which always ends in a zero byte).
bool running_program_path(std::span<char> path_out);

// Finds a program file. A name holding '/' is a path and is taken as it stands.
// Any other name is looked for in each directory of the ':'-separated list in
// TESK_EXEC_PATH, then in the installation's helper directory beside the running
// program, then in the running program's own directory, then along PATH; never in
// the current directory. False when none is found or the result does not fit
// path_out (which always ends in a zero byte).
bool find_program(std::string_view name, std::span<char> path_out);
