// A directory of its own for each test's files, removed afterwards.
#pragma once
#include <string>

struct ScratchDirectory {
    std::string path;
};

ScratchDirectory make_scratch_directory();
void remove_scratch_directory(const ScratchDirectory& directory);
std::string file_in(const ScratchDirectory& directory, const std::string& name);
std::string read_whole_file(const std::string& path);
void write_whole_file(const std::string& path, const std::string& contents);
