// Capacities of the names that pass between the programs and the system.
#pragma once
#include <climits>
#include <cstddef>

// A file or program name, in bytes, its terminating zero included.
inline constexpr std::size_t name_capacity_bytes = PATH_MAX;
