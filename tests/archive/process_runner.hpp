// Running a program of the build as a process for the tests: its own directory,
// its own environment, its output and status taken.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

struct ProcessResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string standard_output;
    std::string standard_error;
};

// Runs program with arguments in directory, standard input from /dev/null, with
// the environment given (NAME=value each) and nothing else.
ProcessResult run_process(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, const std::vector<std::string>& environment);

// A new empty directory for one test, named after it.
std::filesystem::path fresh_test_directory(const std::string& prefix);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
// The names of the entries in directory, sorted.
std::vector<std::string> directory_names(const std::filesystem::path& directory);
