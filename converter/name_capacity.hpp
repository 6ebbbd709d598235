// Names taken from outside (arguments, the environment, the system, the
// definition file) into the run's fixed buffers.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

// Ends the run with status 1 and a message on standard error: what does not fit
// in a buffer of capacity_bytes (its terminator included).
[[noreturn]] void reject_long_name(std::size_t capacity_bytes, std::string_view what);

// Copies value into destination; a value that does not fit ends the run with
// status 1 and a message on standard error naming what was too long.
void take_name(std::span<char> destination, std::string_view value, std::string_view what);
// Appends value to the text in destination, under the same rule.
void extend_name(std::span<char> destination, std::string_view value, std::string_view what);
