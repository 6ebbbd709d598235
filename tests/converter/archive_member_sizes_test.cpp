#include "converter/archive_member_sizes.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "tests/fixture/scratch_directory.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path archives = ARCHIVE_DATA_DIR;

std::optional<std::uint64_t> size_in(const fs::path& archive, const std::string& member)
{
    return declared_member_size(archive.c_str(), member);
}

// A copy of the archive, cut after kept bytes or with one member's declared
// original size (4 bytes at offset 11 of its header) set to size.
fs::path changed_copy(const fs::path& archive, std::size_t kept, std::optional<std::uint32_t> size = std::nullopt)
{
    std::string bytes = read_whole_file(archive).substr(0, kept);
    if (size)
        for (int k = 0; k < 4; ++k)
            bytes[11 + k] = static_cast<char>(*size >> (8 * k));
    const fs::path copy = scratch_directory("member-sizes") / "COPY.LZH";
    write_whole_file(copy, bytes);
    return copy;
}

}  // namespace

// Archives of the three header levels, made by a real archiver: the sizes are
// those of the files that went in.
TEST(DeclaredMemberSizeTest, ReadsEveryHeaderLevel)
{
    struct SizeCase {
        fs::path archive;
        std::string member;
        std::optional<std::uint64_t> size;
    };
    const std::vector<SizeCase> cases{
        {archives / "listing/PLAIN.LZH", "memo.bin", 2048},  // level 0, the second member
        {archives / "listing/PLAIN.LZH", "MEMO.BIN", 2048},  // letters regardless of case
        {archives / "pilot/PILOT.LZH", "DOC2.BIN", 2048},    // level 1
        {archives / "pilot/PILOT.LZH", "MOBPILOT.DAT", fs::file_size(archives / "pilot/MOBPILOT.DAT")},
        {archives / "titled/DOCS.LZH", "OASDIR.TXT", fs::file_size(archives / "titled/OASDIR.TXT")},  // level 2
        {archives / "titled/DOCS.LZH", "OA01234.BIN", 2048},
        {archives / "paths/PATHS.LZH", "INNER.BIN", 6},      // stored as sub/INNER.BIN
        {archives / "titled/DOCS.LZH", "OA0001.BIN", std::nullopt},
        {archives / "titled/DOCS.LZH", "OASDIR.TX", std::nullopt},
        {archives / "broken/NOTLZH.LZH", "OA0001.BIN", std::nullopt},
        {archives / "missing/NONE.LZH", "OA0001.BIN", std::nullopt},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(size_in(c.archive, c.member), c.size) << c.archive << " " << c.member;
}

TEST(DeclaredMemberSizeTest, TakesTheSizeAsDeclaredAndStopsAtACutHeader)
{
    const fs::path docs = archives / "titled/DOCS.LZH";
    const std::size_t whole = fs::file_size(docs);
    EXPECT_EQ(size_in(changed_copy(docs, whole, 0xFFFFFFFF), "OASDIR.TXT"), 0xFFFFFFFFu);
    // The first header is 44 bytes long: cut inside it, nothing is known.
    for (const std::size_t kept : {0, 1, 21, 30, 43})
        EXPECT_EQ(size_in(changed_copy(docs, kept), "OASDIR.TXT"), std::nullopt) << kept;
    // Cut inside the first member's data: its header stands, the next ones do not.
    EXPECT_EQ(size_in(changed_copy(docs, 50), "OASDIR.TXT"), fs::file_size(archives / "titled/OASDIR.TXT"));
    EXPECT_EQ(size_in(changed_copy(docs, 50), "OA0003.BIN"), std::nullopt);
}
