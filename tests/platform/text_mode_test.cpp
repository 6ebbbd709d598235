#include "platform/text_mode.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/fixture/scratch_directory.hpp"

namespace fs = std::filesystem;

namespace {

// Every line read_text_line gives, with the end indicator as it stood after each read.
std::vector<std::pair<std::string, bool>> read_all_lines(const fs::path& path, std::size_t capacity)
{
    TextInput input;
    EXPECT_TRUE(open_text_input(input, path.c_str()));
    std::vector<std::pair<std::string, bool>> lines;
    std::vector<char> buffer(capacity);
    while (read_text_line(input, buffer))
        lines.emplace_back(buffer.data(), text_input_ended(input));
    close_text_input(input);
    return lines;
}

}  // namespace

TEST(TextModeReadTest, DropsCarriageReturnsAndEndsAtTheEndMark)
{
    const fs::path file = scratch_directory("text-mode") / "in.txt";
    write_whole_file(file, "ab\rc\r\nde\x1a" "fg\n");
    using Lines = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(read_all_lines(file, 64), (Lines{{"abc\n", false}, {"de", true}}));
}

TEST(TextModeReadTest, EndIndicatorIsSetByTheReadThatMeetsTheEnd)
{
    const fs::path file = scratch_directory("text-mode") / "in.txt";
    write_whole_file(file, "a\nb");
    using Lines = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(read_all_lines(file, 64), (Lines{{"a\n", false}, {"b", true}}));
}

TEST(TextModeReadTest, LongLinesComeInPiecesOfTheCapacityLessOne)
{
    const fs::path file = scratch_directory("text-mode") / "in.txt";
    write_whole_file(file, "abcdefg\n");
    using Lines = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(read_all_lines(file, 4), (Lines{{"abc", false}, {"def", false}, {"g\n", false}}));
}

TEST(TextModeReadTest, DirectoryCannotBeOpened)
{
    const fs::path dir = scratch_directory("text-mode");
    TextInput text;
    BinaryInput binary;
    EXPECT_FALSE(open_text_input(text, dir.c_str()));
    EXPECT_FALSE(open_binary_input(binary, dir.c_str()));
}

TEST(TextModeWriteTest, LineFeedsBecomeCarriageReturnLineFeed)
{
    const fs::path file = scratch_directory("text-mode") / "out.txt";
    write_whole_file(file, "old contents that must go");
    TextOutput output;
    ASSERT_TRUE(create_text_output(output, file.c_str()));
    write_text(output, "a\nb\n\nc");
    close_text_output(output);
    EXPECT_EQ(read_whole_file(file), "a\r\nb\r\n\r\nc");
}
