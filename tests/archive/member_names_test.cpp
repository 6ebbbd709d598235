// Member names read from the raw bytes of headers of every level.
#include "lzh/member_names.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Extension = std::pair<std::uint8_t, std::string>;  // kind, data

void put(Bytes& bytes, std::string_view text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

void put_number(Bytes& bytes, std::size_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The fields every level shares: method, sizes, time, attribute or reserved byte, level.
Bytes common_fields(std::uint8_t level)
{
    Bytes bytes;
    put(bytes, "-lh5-");
    bytes.insert(bytes.end(), 13, 0);
    bytes.push_back(level);
    return bytes;
}

// A chain of extensions, each followed by the next one's size field.
void put_extensions(Bytes& bytes, const std::vector<Extension>& extensions, std::size_t width)
{
    for (const Extension& extension : extensions) {
        bytes.push_back(extension.first);
        put(bytes, extension.second);
        put_number(bytes, 0, width);  // patched below once the next one is known
    }
}

// Writes the size of each extension into the size field before it.
void patch_sizes(Bytes& bytes, std::size_t first_size_at, const std::vector<Extension>& extensions, std::size_t width)
{
    std::size_t size_at = first_size_at;
    for (const Extension& extension : extensions) {
        const std::size_t size = 1 + extension.second.size() + width;
        for (std::size_t i = 0; i < width; ++i)
            bytes[size_at + i] = static_cast<std::uint8_t>(size >> (8 * i));
        size_at += width + size - width;
    }
}

Bytes level0_header(std::string_view name)
{
    Bytes bytes{0, 0};
    Bytes fields = common_fields(0);
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    bytes.push_back(static_cast<std::uint8_t>(name.size()));
    put(bytes, name);
    put_number(bytes, 0, 2);  // CRC
    bytes[0] = static_cast<std::uint8_t>(bytes.size() - 2);
    return bytes;
}

Bytes level1_header(std::string_view base_name, const std::vector<Extension>& extensions)
{
    Bytes bytes{0, 0};
    Bytes fields = common_fields(1);
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    bytes.push_back(static_cast<std::uint8_t>(base_name.size()));
    put(bytes, base_name);
    put_number(bytes, 0, 2);  // CRC
    bytes.push_back('M');     // OS
    put_number(bytes, 0, 2);  // first extension's size
    bytes[0] = static_cast<std::uint8_t>(bytes.size() - 2);
    const std::size_t first_size_at = bytes.size() - 2;
    put_extensions(bytes, extensions, 2);
    patch_sizes(bytes, first_size_at, extensions, 2);
    return bytes;
}

Bytes level2or3_header(std::uint8_t level, const std::vector<Extension>& extensions)
{
    const std::size_t width = level == 2 ? 2 : 4;
    Bytes bytes;
    put_number(bytes, level == 2 ? 0 : 4, 2);
    Bytes fields = common_fields(level);
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    put_number(bytes, 0, 2);  // CRC
    bytes.push_back('M');     // OS
    if (level == 3)
        put_number(bytes, 0, 4);  // header size
    const std::size_t first_size_at = bytes.size();
    put_number(bytes, 0, width);
    put_extensions(bytes, extensions, width);
    patch_sizes(bytes, first_size_at, extensions, width);
    return bytes;
}

std::string name_of(Bytes raw, const char* library_name = "library-name")
{
    LHAFileHeader header{};
    header.raw_data = raw.data();
    header.raw_data_len = raw.size();
    header.filename = const_cast<char*>(library_name);
    return std::string(member_file_name(header));
}

// 表 and ソ: Shift-JIS characters whose second byte is 0x5C.
constexpr std::string_view sjis_omote = "\x95\x5c";
constexpr std::string_view sjis_so = "\x83\x5c";

TEST(MemberNamesTest, TakesTheStoredBytesOfTheLastPathPart)
{
    const std::string omote_name = std::string(sjis_omote) + ".BIN";
    const std::string so_name = std::string(sjis_so) + "RO.TXT";
    EXPECT_EQ(name_of(level0_header("OA0001.BIN"), "oa0001.bin"), "OA0001.BIN");
    EXPECT_EQ(name_of(level0_header("DOCS\\" + omote_name)), omote_name);
    EXPECT_EQ(name_of(level0_header("..\\ESCAPE.BIN")), "ESCAPE.BIN");
    EXPECT_EQ(name_of(level1_header("", {{0x02, "DIR\xff"}, {0x01, so_name}})), so_name);
    EXPECT_EQ(name_of(level1_header("BASE.BIN", {{0x40, "attr"}})), "BASE.BIN");
    EXPECT_EQ(name_of(level2or3_header(2, {{0x02, "A\xff" "B\xff"}, {0x01, omote_name}})), omote_name);
    EXPECT_EQ(name_of(level2or3_header(3, {{0x00, "cr"}, {0x01, "MEMO.TXT"}})), "MEMO.TXT");
}

TEST(MemberNamesTest, FallsBackToTheLibrarysNameWhenTheHeaderHoldsNone)
{
    Bytes truncated = level2or3_header(2, {{0x01, "WHOLE.BIN"}});
    truncated.erase(truncated.end() - 6, truncated.end());
    EXPECT_EQ(name_of(truncated), "library-name");
    EXPECT_EQ(name_of(level2or3_header(2, {})), "library-name");
    EXPECT_EQ(name_of(Bytes(10, 0)), "library-name");
}

TEST(MemberNamesTest, ComparesAsciiLettersIgnoringCaseAndShiftJisExactly)
{
    EXPECT_TRUE(same_name_ignoring_case("oa0003.bin", "OA0003.BIN"));
    EXPECT_FALSE(same_name_ignoring_case("OA0003.BIN", "OA0003.BI"));
    // ア (83 41) and its second byte lowered (83 61, ヂ's neighbour) differ.
    EXPECT_TRUE(same_name_ignoring_case("\x83\x41.bin", "\x83\x41.BIN"));
    EXPECT_FALSE(same_name_ignoring_case("\x83\x41", "\x83\x61"));
}

TEST(MemberNamesTest, ExtractableNamesStayInTheCurrentDirectoryAndShowAsTheyStand)
{
    using namespace std::string_view_literals;
    for (std::string_view name : {"OA0001.BIN", "\x95\x5c.BIN", "a\\b", "a.", "x\xc2\x9b.BIN", "\xe3\x81\x82.BIN"})
        EXPECT_TRUE(is_extractable_name(name)) << name;
    for (std::string_view name : {""sv, "."sv, ".."sv, "../x"sv, "a/b"sv, "/etc/passwd"sv, ".profile"sv, ".hidden.BIN"sv,
                                  "\x1b]0;owned\x07.BIN"sv, "a\nb"sv, "tab\t"sv, "del\x7f"sv, "zero\0"sv})
        EXPECT_FALSE(is_extractable_name(name)) << testing::PrintToString(std::string(name));
}

}  // namespace
