// Running a program of the build as a process for the tests: its own directory,
// its own environment, its output and status taken.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixture/scratch_directory.hpp"

struct ProcessResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string standard_output;
    std::string standard_error;
};

// Runs program with arguments in directory, without a controlling terminal and
// with standard input from /dev/null, with the environment given (NAME=value
// each) and nothing else.
ProcessResult run_process(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, const std::vector<std::string>& environment);

// The process tests' short names for the shared whole-file helpers.
inline std::string read_file(const std::filesystem::path& path)
{
    return read_whole_file(path);
}
inline void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    write_whole_file(path, bytes);
}

// A copy of program in directory/bin, with no helper directory beside it, so that
// the outside programs it looks for are found only where the test puts them.
std::filesystem::path copy_without_helpers(const std::filesystem::path& program, const std::filesystem::path& directory);

// The names of the entries in directory, sorted.
std::vector<std::string> directory_names(const std::filesystem::path& directory);
