#include "converter/archive_member_sizes.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "lzh/member_caps.hpp"
#include "tests/archive/process_runner.hpp"
#include "tests/fixture/scratch_directory.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path archives = ARCHIVE_DATA_DIR;
const fs::path lha_program = LHA_PROGRAM;

std::optional<std::uint64_t> size_in(const fs::path& archive, const std::string& member)
{
    return declared_member_size(archive.c_str(), member);
}

// A copy of the archive, cut after kept bytes.
fs::path cut_copy(const fs::path& archive, std::size_t kept)
{
    const std::string bytes = read_whole_file(archive).substr(0, kept);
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
    // Sizes far past anything the data holds, as the headers declare them.
    EXPECT_EQ(size_in(archives / "crafted/LEVEL3.LZH", "ZERO.BIN"), 256u * 1024 * 1024);
    EXPECT_EQ(size_in(archives / "crafted/LISTBIG.LZH", "OA0001.BIN"), document_capacity_bytes + 1);
    // The first header is 44 bytes long: cut inside it, nothing is known.
    for (const std::size_t kept : {0, 1, 21, 30, 43})
        EXPECT_EQ(size_in(cut_copy(docs, kept), "OASDIR.TXT"), std::nullopt) << kept;
    // Cut inside the first member's data: its header stands, the next ones do not.
    EXPECT_EQ(size_in(cut_copy(docs, 50), "OASDIR.TXT"), fs::file_size(archives / "titled/OASDIR.TXT"));
    EXPECT_EQ(size_in(cut_copy(docs, 50), "OA0003.BIN"), std::nullopt);
}

namespace {

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

}  // namespace

// The size check and lha read an archive alike: every member lha lists has a
// declared size, and lha writes exactly that many bytes, or, past the member's
// cap, stops (status 2). Level-3 headers, junk before the first header and a
// stored path whose Shift-JIS trail byte is 5C hide nothing from the check.
TEST(DeclaredMemberSizeTest, AgreesWithLhaOnEveryMemberItLists)
{
    const char* const cases[] = {
        "listing/PLAIN.LZH", "pilot/PILOT.LZH", "titled/DOCS.LZH", "paths/PATHS.LZH",
        "crafted/LEVEL3.LZH", "crafted/LEVEL3FIRST.LZH", "crafted/JUNK.LZH", "crafted/SJISPATH.LZH",
        "crafted/TITLES3.LZH", "crafted/TITLEBIG.LZH", "crafted/DOCBIG.LZH", "crafted/ZERO64.LZH",
    };
    for (const char* archive_case : cases) {
        const fs::path archive = archives / archive_case;
        const fs::path directory = scratch_directory("member-sizes-lha");
        const ProcessResult listing = run_process(lha_program, {"-n2", archive.string()}, directory, {});
        ASSERT_EQ(listing.status, 0) << archive_case;
        for (const std::string& member : lines_of(listing.standard_output)) {
            SCOPED_TRACE(std::string(archive_case) + " " + member);
            const std::optional<std::uint64_t> size = size_in(archive, member);
            ASSERT_TRUE(size.has_value());
            const ProcessResult extraction = run_process(lha_program, {"x", "-n2", archive.string(), member}, directory, {});
            if (*size > member_capacity_bytes(member)) {
                EXPECT_EQ(extraction.status, 2);
                EXPECT_FALSE(fs::exists(directory / member));
            } else {
                EXPECT_EQ(extraction.status, 0) << extraction.standard_error;
                EXPECT_EQ(fs::file_size(directory / member), *size);
                fs::remove(directory / member);
            }
        }
        fs::remove_all(directory);
    }
}
