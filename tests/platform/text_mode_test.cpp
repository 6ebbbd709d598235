#include "platform/text_mode.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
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

TEST(TextModeReadTest, DirectoriesAndDevicesCannotBeOpened)
{
    const fs::path dir = scratch_directory("text-mode");
    for (const fs::path& path : {dir, fs::path("/dev/null"), fs::path("/dev/zero")}) {
        TextInput text;
        BinaryInput binary;
        EXPECT_FALSE(open_text_input(text, path.c_str())) << path;
        EXPECT_FALSE(open_binary_input(binary, path.c_str())) << path;
    }
}

// Opening does not wait for a writer, and then the FIFO reads as empty.
TEST(TextModeReadTest, FifoWithoutAWriterReadsAsEmpty)
{
    const fs::path fifo = scratch_directory("text-mode") / "f.BIN";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    BinaryInput binary;
    ASSERT_TRUE(open_binary_input(binary, fifo.c_str()));
    std::array<std::uint8_t, 16> bytes{};
    EXPECT_EQ(read_bytes(binary, bytes), 0u);
    close_binary_input(binary);
    TextInput text;
    ASSERT_TRUE(open_text_input(text, fifo.c_str()));
    std::array<char, 16> line{};
    EXPECT_FALSE(read_text_line(text, line));
    close_text_input(text);
}

// A pipe whose writer is there is read as a stream, to its end, in pieces as they come.
TEST(TextModeReadTest, PipeIsReadToItsEnd)
{
    std::array<int, 2> ends{};
    ASSERT_EQ(pipe(ends.data()), 0);
    ASSERT_EQ(write(ends[1], "ab", 2), 2);
    std::thread writer([&] {
        usleep(50000);
        EXPECT_EQ(write(ends[1], "cd", 2), 2);
        close(ends[1]);
    });
    BinaryInput binary;
    const std::string name = "/dev/fd/" + std::to_string(ends[0]);
    ASSERT_TRUE(open_binary_input(binary, name.c_str()));
    std::array<std::uint8_t, 8> bytes{};
    EXPECT_EQ(read_bytes(binary, bytes), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "abcd");
    close_binary_input(binary);
    writer.join();
    close(ends[0]);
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
