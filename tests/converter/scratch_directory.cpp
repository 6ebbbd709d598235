/*
 * Makes a uniquely named directory under the system's temporary path and reads or writes whole
 * files by path; nothing is deleted until the caller hands the directory to
 * remove_scratch_directory.
 */
#include "tests/converter/scratch_directory.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

ScratchDirectory make_scratch_directory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tesk-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern itself holds the finished path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("no scratch directory");
    return {pattern};
}

void remove_scratch_directory(const ScratchDirectory& directory)
{
    std::filesystem::remove_all(directory.path);
}

std::string file_in(const ScratchDirectory& directory, const std::string& name)
{
    return directory.path + "/" + name;
}

std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, just like an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_whole_file(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}
