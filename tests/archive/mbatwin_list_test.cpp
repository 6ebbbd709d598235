// mbatwin's list reading: one menu line per line of the list file, in text mode.
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "outside/mbatwin/menu_view.hpp"

namespace {

std::vector<std::string> menu_lines_of(const std::string& contents)
{
    const std::string path = testing::TempDir() + "mbatwin-list-" + std::to_string(getpid()) + ".TXT";
    std::ofstream(path, std::ios::binary) << contents;
    std::vector<std::string> lines;
    EXPECT_EQ(load_menu_lines(path.c_str(), lines), MenuListRead::read);
    std::remove(path.c_str());
    return lines;
}

}  // namespace

TEST(MbatwinListTest, ReadsOneMenuLinePerLine)
{
    struct Case {
        std::string contents;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"OA0001.BIN\nmemo.bin\n", {"OA0001.BIN", "memo.bin"}},
        {"3 \x95\xb6\x8f\x91\r\n7\r\n", {"3 \x95\xb6\x8f\x91", "7"}},
        {"last\nno line feed", {"last", "no line feed"}},
        {"one\n\x1a" "after the end\n", {"one"}},
        {"", {}},
        // A zero byte ends the text of what is read with it; what follows still counts.
        {std::string("\0", 1), {}},
        {std::string("A\n\0", 3), {"A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu_lines_of(c.contents), c.lines) << testing::PrintToString(c.contents);
}

// An input the fuzzer found: screen size and keys, then a list of one zero byte,
// which made the reading look at the byte before an empty line.
TEST(MbatwinListTest, ReadsTheFuzzedListWithAZeroByte)
{
    std::ifstream input(std::string(FUZZ_REGRESSION_DIR) + "/mbatwin-list-zero-byte.bin", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(input), {}};
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_TRUE(menu_lines_of(bytes.substr(11)).empty());
}
