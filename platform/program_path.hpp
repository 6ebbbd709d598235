// The running program's own file, as the system reports it.
#pragma once
#include <span>

// The real path of the running executable; false when it cannot be had or does
// not fit path_out (which always ends in a zero byte).
bool running_program_path(std::span<char> path_out);
