#include "platform/text_mode.hpp"

#include <array>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/input_file.hpp"
#include "tests/fixture/scratch_directory.hpp"

namespace fs = std::filesystem;

namespace {

// Every line read_text_line gives, until it gives none.
std::vector<std::string> read_all_lines(const fs::path& path, std::size_t capacity)
{
    TextInput input = open_text_input(path.c_str());
    EXPECT_TRUE(is_open(input));
    std::vector<std::string> lines;
    std::vector<char> buffer(capacity);
    while (read_text_line(input, buffer))
        lines.emplace_back(buffer.data());
    return lines;
}

}  // namespace

TEST(TextModeReadTest, DropsCarriageReturnsAndEndsAtTheEndMark)
{
    const fs::path file = scratch_directory("text-mode") / "in.txt";
    write_whole_file(file, "ab\rc\r\nde\x1a" "fg\n");
    using Lines = std::vector<std::string>;
    EXPECT_EQ(read_all_lines(file, 64), (Lines{"abc\n", "de"}));
}

TEST(TextModeReadTest, ALastLineWithoutALineFeedIsRead)
{
    const fs::path file = scratch_directory("text-mode") / "in.txt";
    write_whole_file(file, "a\nb");
    using Lines = std::vector<std::string>;
    EXPECT_EQ(read_all_lines(file, 64), (Lines{"a\n", "b"}));
}

TEST(TextModeReadTest, LongLinesComeInPiecesOfTheCapacityLessOne)
{
    const fs::path file = scratch_directory("text-mode") / "in.txt";
    write_whole_file(file, "abcdefg\n");
    using Lines = std::vector<std::string>;
    EXPECT_EQ(read_all_lines(file, 4), (Lines{"abc", "def", "g\n"}));
}

TEST(TextModeReadTest, DirectoriesAndDevicesCannotBeOpened)
{
    const fs::path dir = scratch_directory("text-mode");
    for (const fs::path& path : {dir, fs::path("/dev/null"), fs::path("/dev/zero")}) {
        EXPECT_FALSE(is_open(open_text_input(path.c_str()))) << path;
        EXPECT_FALSE(is_open(open_binary_input(path.c_str()))) << path;
    }
}

// Opening does not wait for a writer, and then the FIFO reads as empty.
TEST(TextModeReadTest, FifoWithoutAWriterReadsAsEmpty)
{
    const fs::path fifo = scratch_directory("text-mode") / "f.BIN";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    BinaryInput binary = open_binary_input(fifo.c_str());
    ASSERT_TRUE(is_open(binary));
    std::array<std::uint8_t, 16> bytes{};
    EXPECT_EQ(read_bytes(binary, bytes), 0u);
    TextInput text = open_text_input(fifo.c_str());
    ASSERT_TRUE(is_open(text));
    std::array<char, 16> line{};
    EXPECT_FALSE(read_text_line(text, line));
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
    const std::string name = "/dev/fd/" + std::to_string(ends[0]);
    BinaryInput binary = open_binary_input(name.c_str());
    ASSERT_TRUE(is_open(binary));
    std::array<std::uint8_t, 8> bytes{};
    EXPECT_EQ(read_bytes(binary, bytes), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "abcd");
    binary = {};
    writer.join();
    close(ends[0]);
}

// A regular file's first bytes are looked at without moving on; a pipe's are
// not, as they could be read only once.
TEST(TextModeReadTest, FirstBytesAreLookedAtOnlyInARegularFile)
{
    const fs::path file = scratch_directory("text-mode") / "first.BIN";
    write_whole_file(file, "abcdef");
    std::array<int, 2> ends{};
    ASSERT_EQ(pipe(ends.data()), 0);
    ASSERT_EQ(write(ends[1], "abcdef", 6), 6);
    close(ends[1]);
    const std::string pipe_name = "/dev/fd/" + std::to_string(ends[0]);
    struct FirstBytesCase {
        std::string name;
        std::string looked_at;
    };
    for (const FirstBytesCase& c : {FirstBytesCase{file.string(), "abcd"}, FirstBytesCase{pipe_name, ""}}) {
        BinaryInput binary = open_binary_input(c.name.c_str());
        ASSERT_TRUE(is_open(binary)) << c.name;
        std::array<std::uint8_t, 4> first{};
        const std::size_t looked = peek_first_bytes(binary, first);
        EXPECT_EQ(std::string(first.begin(), first.begin() + looked), c.looked_at) << c.name;
        std::array<std::uint8_t, 8> bytes{};
        EXPECT_EQ(read_bytes(binary, bytes), 6u) << c.name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "abcdef") << c.name;
        EXPECT_EQ(read_bytes(binary, bytes), 0u) << c.name;
    }
    close(ends[0]);
}

TEST(TextModeWriteTest, LineFeedsBecomeCarriageReturnLineFeed)
{
    const fs::path file = scratch_directory("text-mode") / "out.txt";
    write_whole_file(file, "old contents that must go");
    TextOutput output = create_text_output(file.c_str());
    ASSERT_TRUE(is_open(output));
    write_text(output, "a\nb\n\nc");
    EXPECT_TRUE(close_text_output(output));
    EXPECT_EQ(read_whole_file(file), "a\r\nb\r\n\r\nc");
}

TEST(TextModeWriteTest, LinesInTheBufferAndAcrossItsEndComeOutWhole)
{
    const fs::path file = scratch_directory("text-mode") / "out.txt";
    TextOutput output = create_text_output(file.c_str());
    ASSERT_TRUE(is_open(output));
    std::string expected;
    // Enough lines of a few lengths to cross the buffer's end several times.
    for (std::size_t n = 0; expected.size() < 3 * stream_buffer_bytes; ++n) {
        const std::string line(n % 97, static_cast<char>('a' + n % 26));
        if (n % 2 == 0) {
            const std::span<char> room = line_room(output, 100);
            ASSERT_EQ(room.size(), 100u);
            std::copy(line.begin(), line.end(), room.begin());
            end_line_in_room(output, line.size());
        } else {
            write_line(output, line);
        }
        expected += line + "\r\n";
    }
    write_line(output, std::string(2 * stream_buffer_bytes, 'z'));
    expected += std::string(2 * stream_buffer_bytes, 'z') + "\r\n";
    EXPECT_TRUE(close_text_output(output));
    EXPECT_EQ(read_whole_file(file), expected);
}

// The UTF-8 form, line by line and in texts longer than its buffer, a
// double-byte character standing across each piece's end; names as they stand
// when they are UTF-8, decoded as CP932 when not; 〓 counted; LF or CR LF.
TEST(TextModeWriteTest, TheUtf8FormDecodesEveryWayOfWriting)
{
    for (const bool cr_lf : {false, true}) {
        SCOPED_TRACE(cr_lf);
        const std::string line_end = cr_lf ? "\r\n" : "\n";
        const fs::path file = scratch_directory("text-mode") / "out.txt";
        TextOutput output =
            attach_text_output(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600),
                               TextForm{TextEncoding::utf8, cr_lf, true});
        ASSERT_TRUE(is_open(output));
        std::string expected;
        const std::span<char> room = line_room(output, 100);
        const std::string_view kana = "\xb6\xde\x88\x9f\x81\xac";  // ｶﾞ亜〓
        std::copy(kana.begin(), kana.end(), room.begin());
        end_line_in_room(output, kana.size());
        expected += "ｶﾞ亜〓" + line_end;
        // "a" first, so that the characters stand across every piece's end.
        std::string long_text = "a";
        std::string long_utf8 = "a";
        for (int k = 0; k < 3 * 65536 / 2; ++k) {
            long_text += "\x88\x9f";
            long_utf8 += "亜";
        }
        write_text(output, long_text + "\n");
        expected += long_utf8 + line_end;
        write_line(output, long_text);
        expected += long_utf8 + line_end;
        write_name(output, "docs/亜.BIN");
        write_name(output, " docs/\x95\x5c.BIN");
        write_text(output, "\n");
        expected += "docs/亜.BIN docs/表.BIN" + line_end;
        EXPECT_EQ(output.geta_marks, 1U);
        EXPECT_EQ(bytes_written(output), expected.size());
        EXPECT_TRUE(close_text_output(output));
        EXPECT_EQ(read_whole_file(file), expected);
    }
}

// A large text is written whole, and the blocks reserved ahead of its writes
// are given back: the file holds no more than its bytes.
TEST(TextModeWriteTest, ALargeTextKeepsNoBlocksPastItsEnd)
{
    const fs::path file = scratch_directory("text-mode") / "large.txt";
    TextOutput output = create_text_output(file.c_str());
    ASSERT_TRUE(is_open(output));
    const std::string line(1000, 'x');
    std::string expected;
    for (int n = 0; n < 3000; ++n) {
        write_line(output, line);
        expected += line + "\r\n";
    }
    EXPECT_TRUE(close_text_output(output));
    EXPECT_EQ(read_whole_file(file), expected);
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_LE(static_cast<std::uint64_t>(status.st_blocks) * 512, expected.size() + stream_buffer_bytes);
}

TEST(TextModeWriteTest, AHandleMovedOrReplacedWritesWhatItHeldOnce)
{
    const fs::path dir = scratch_directory("text-mode");
    TextOutput first = create_text_output((dir / "first").c_str());
    write_text(first, "one\n");
    TextOutput moved = std::move(first);
    EXPECT_FALSE(is_open(first));
    write_text(moved, "two\n");
    moved = create_text_output((dir / "second").c_str());
    EXPECT_EQ(read_whole_file(dir / "first"), "one\r\ntwo\r\n");
    write_text(moved, "three");
    moved = {};
    EXPECT_EQ(read_whole_file(dir / "second"), "three");
}

TEST(TextModeWriteTest, AFullDiskIsReportedWhenTheFileIsClosed)
{
    TextOutput output = create_text_output("/dev/full");
    ASSERT_TRUE(is_open(output));
    write_text(output, "lost\n");
    EXPECT_FALSE(close_text_output(output));
    EXPECT_FALSE(is_open(output));
}

// A session leader without a controlling terminal that opens a terminal as an
// input, by any of the openers, is still without one afterwards: every input
// is opened so that it cannot become the controlling terminal.
TEST(TextModeReadTest, ATerminalOpenedAsAnInputNeverBecomesTheControllingTerminal)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    enum class Opener { binary, text, input_file };
    for (const Opener opener : {Opener::binary, Opener::text, Opener::input_file}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setsid();
            InputFile file;
            if (opener == Opener::binary)
                (void)open_binary_input(terminal.c_str());
            else if (opener == Opener::text)
                (void)open_text_input(terminal.c_str());
            else if (open_input_file(file, terminal.c_str()) == InputOpening::opened)
                close_input_file(file);
            // /dev/tty opens only for a process that has a controlling terminal.
            _exit(open("/dev/tty", O_RDONLY | O_NOCTTY) >= 0 ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << static_cast<int>(opener);
    }
    close(master);
}
