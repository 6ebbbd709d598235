/*
 * Builds a per-process scratch path, kept at file scope because the captureless atexit handler
 * needs it, and rewrites a file whole for each input.
 */
#include "fuzz/fuzz_input_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

std::string input_path;

}  // namespace

std::string fuzz_input_path(std::string_view purpose, std::string_view extension)
{
    input_path = (std::filesystem::temp_directory_path() /
                  ("tesk-" + std::string(purpose) + "-fuzzer-" + std::to_string(getpid()) + std::string(extension)))
                     .string();
    std::atexit([] { std::remove(input_path.c_str()); });
    return input_path;
}

bool write_fuzz_input(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    // fclose stands first so that the file is closed even after a short write; its result also
    // catches a failed flush.
    return std::fclose(file) == 0 && written;
}
