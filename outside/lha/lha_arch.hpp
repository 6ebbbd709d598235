// The system calls of lha, all here: a work file in the current directory that
// is moved into place under its final name only once it is whole, and removed
// when an ending signal (platform/ending_signals.hpp) ends lha before that.
#pragma once
#include <array>
#include <cstdint>
#include <span>

// A work file's name, in bytes, its terminator included.
inline constexpr std::size_t work_name_capacity_bytes = 32;

struct WorkFile {
    int descriptor = -1;
    std::array<char, work_name_capacity_bytes> name{};
};

// Called first: from then on each ending signal (unless it was ignored when lha
// started) removes the work file that exists at that moment and ends lha by
// the signal, and a failed write (a file-size limit, a reader gone) is an
// ordinary write error.
void catch_lha_signals();
// Creates a new, empty work file of a name of its own in the current directory.
bool create_work_file(WorkFile& file);
// Writes all of bytes.
bool write_work_file(WorkFile& file, std::span<const std::uint8_t> bytes);
// Closes the work file and renames it to final_name (a name in the current
// directory), replacing a file of that name. On failure the work file is removed.
bool finish_work_file(WorkFile& file, const char* final_name);
// Closes and removes the work file.
void discard_work_file(WorkFile& file);
