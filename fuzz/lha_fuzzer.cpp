// The lha stand-in on arbitrary archive bytes: the listing, then the extraction
// of the first member, as tesk runs them. Works in a directory of its own, which
// it empties after every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "lzh/archive_reading.hpp"
#include "lzh/member_names.hpp"
#include "outside/lha/archive_listing.hpp"
#include "outside/lha/member_extraction.hpp"
#include "fuzz/fuzz_input_file.hpp"

namespace {

constexpr const char* archive_name = "FUZZ.LZH";
std::filesystem::path work_directory;

// The first plain-file member's name, when it is one that may be extracted.
std::string first_member_name()
{
    OpenArchive archive;
    std::string name;
    if (open_archive(archive, archive_name) != ArchiveOpening::opened)
        return name;
    if (const LHAFileHeader* header = next_file_member(archive))
        name = member_file_name(*header);
    close_archive(archive);
    return is_extractable_name(name) && name != archive_name ? name : std::string{};
}

void empty_work_directory()
{
    for (const auto& entry : std::filesystem::directory_iterator(work_directory))
        std::filesystem::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    work_directory = std::filesystem::temp_directory_path() / ("tesk-lha-fuzzer-" + std::to_string(getpid()));
    std::filesystem::create_directories(work_directory);
    std::filesystem::current_path(work_directory);
    std::atexit([] { std::filesystem::remove_all(work_directory); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (write_fuzz_input(archive_name, data, size)) {
        list_members(archive_name);
        const std::string member = first_member_name();
        if (!member.empty())
            extract_member(archive_name, member.c_str());
    }
    empty_work_directory();
    return 0;
}
