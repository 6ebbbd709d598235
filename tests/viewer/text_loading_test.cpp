// Loading a text file into the line table, clipping lines to a window, and the
// header rows.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "console/double/console_double.hpp"
#include "tests/viewer/viewer_run.hpp"
#include "text/visible_name.hpp"
#include "viewer/text_drawing.hpp"
#include "viewer/text_lines.hpp"

namespace {

struct LoadCase {
    const char* name;
    std::string contents;
    std::vector<std::string> stored;
    int longest_line;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

// Every line of the loaded text, in order.
std::vector<std::string> loaded_lines()
{
    std::vector<std::string> lines;
    for (std::int64_t k = 0; k < line_count(); ++k)
        lines.emplace_back(text_line(k));
    return lines;
}

class LoadText : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadText, StoresTheLinesAsTextModeReadsThem)
{
    const LoadCase& c = GetParam();
    const std::string path = test_file_path(std::string(c.name) + ".txt");
    std::ofstream(path, std::ios::binary) << c.contents;
    start_console_double(25, 80, {});
    ASSERT_TRUE(open_text(path.c_str()));
    load_whole_text();
    EXPECT_FALSE(load_more_text());
    EXPECT_FALSE(text_cut_short());
    EXPECT_EQ(loaded_lines(), c.stored);
    EXPECT_EQ(longest_line(), c.longest_line);
    EXPECT_EQ(text_line(line_count()), "");
    // Nothing is written to the screen, nor to the file.
    EXPECT_EQ(screen_row(2), "");
    free_text();
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.contents);
    std::remove(path.c_str());
}

const std::string line_253(253, 'a');

std::string repeated_text(const std::string& text, int count)
{
    std::string all;
    for (int k = 0; k < count; ++k)
        all += text;
    return all;
}
const std::string kanji = "\x8a\xbf";  // 漢
const std::string digits_600 = [] {
    std::string digits;
    for (int k = 0; k < 600; ++k)
        digits.push_back(static_cast<char>('0' + k % 10));
    return digits;
}();

INSTANTIATE_TEST_SUITE_P(
    TextLoading, LoadText,
    testing::Values(
        LoadCase{"three_lines", "a\nbb\nccc\n", {"a", "bb", "ccc"}, 4},
        LoadCase{"last_line_without_line_feed", "a\nb", {"a", "b"}, 2},
        LoadCase{"end_mark_inside_a_line", "abc\nde\x1a" "fg\n", {"abc", "de"}, 4},
        LoadCase{"end_mark_first_in_a_line", "abc\n\x1a", {"abc"}, 4},
        LoadCase{"end_mark_first_in_the_file", "\x1a" "abc\n", {}, 0},
        LoadCase{"carriage_returns_dropped", "ab\rc\r\n", {"abc"}, 4},
        LoadCase{"carriage_returns_count_for_no_piece", std::string(300, '\r') + "ab\r\n", {"ab"}, 3},
        LoadCase{"carriage_returns_around_lines", "\r\rab\r\r\n\r\n\r\r\ncd\r", {"ab", "", "", "cd"}, 3},
        LoadCase{"carriage_return_after_the_last_line_feed", "abc\n\r", {"abc"}, 4},
        LoadCase{"carriage_returns_inside_a_long_line", repeated_text("abcdefghi\r", 30) + "\r\n",
                 {repeated_text("abcdefghi", 30).substr(0, 253), repeated_text("abcdefghi", 30).substr(253)}, 254},
        LoadCase{"empty_file", "", {}, 0},
        LoadCase{"empty_lines", "\n\n\n", {"", "", ""}, 1},
        LoadCase{"text_without_line_feed", "only text", {"only text"}, 10},
        LoadCase{"line_of_252_bytes", std::string(252, 'a') + "\n", {std::string(252, 'a')}, 253},
        LoadCase{"line_of_253_bytes", line_253 + "\nz\n", {line_253, "", "z"}, 254},
        LoadCase{"line_of_253_bytes_at_the_end", line_253, {line_253}, 254},
        LoadCase{"line_of_300_bytes", std::string(300, 'b') + "\n", {std::string(253, 'b'), std::string(47, 'b')}, 254},
        LoadCase{"line_of_600_digits", digits_600 + "\n", {digits_600.substr(0, 253), digits_600.substr(253, 253), digits_600.substr(506)}, 254},
        // A piece never parts the two bytes of a character: it ends a byte early.
        LoadCase{"kanji_at_bytes_253_and_254", std::string(252, 'a') + kanji + "z\n", {std::string(252, 'a'), kanji + "z"}, 253},
        LoadCase{"kanji_at_bytes_252_and_253", std::string(251, 'a') + kanji + "z\n", {std::string(251, 'a') + kanji, "z"}, 254},
        // 亜 (88 9F) has a trail byte that could be a lead byte: the bytes are
        // taken a character at a time from the piece's start.
        LoadCase{"trail_bytes_that_look_like_lead_bytes", "a" + repeated_text("\x88\x9f", 127) + "\n",
                 {"a" + repeated_text("\x88\x9f", 126), "\x88\x9f"}, 254},
        LoadCase{"lone_lead_byte_at_byte_253", std::string(252, 'a') + "\x81" "0\n", {std::string(252, 'a') + "\x81", "0"}, 254},
        LoadCase{"longest_counts_the_line_feed", std::string(100, 'x') + "\nshort\n", {std::string(100, 'x'), "short"}, 101},
        LoadCase{"shift_jis_kept_as_it_is", "\x8a\xbf\x8e\x9a\r\n", {"\x8a\xbf\x8e\x9a"}, 5}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// A line of the large text below: numbered, of a length that changes from line
// to line, up to four pieces long.
std::string large_text_line(int k)
{
    char number[16];
    std::snprintf(number, sizeof number, "%07d ", k);
    return number + std::string(static_cast<std::size_t>(k * 37 % 1000), static_cast<char>('a' + k % 26));
}

// The pieces a line of single-byte text is stored in.
void add_pieces(std::vector<std::string>& pieces, const std::string& line)
{
    std::size_t at = 0;
    for (; line.size() - at >= piece_capacity_bytes; at += piece_capacity_bytes)
        pieces.emplace_back(line, at, piece_capacity_bytes);
    pieces.emplace_back(line, at);
}

// A text of large_text_line lines, CR LF after every third; its pieces.
std::vector<std::string> write_large_text(const std::string& path, int first, int end, std::ios::openmode mode)
{
    std::vector<std::string> pieces;
    std::ofstream out(path, std::ios::binary | mode);
    for (int k = first; k < end; ++k) {
        const std::string line = large_text_line(k);
        out << line << (k % 3 == 0 ? "\r\n" : "\n");
        add_pieces(pieces, line);
    }
    return pieces;
}

TEST(TextLoading, LargeTextComesInBlocksAndKeepsEveryLine)
{
    const std::string path = test_file_path("large.txt");
    const std::vector<std::string> pieces = write_large_text(path, 0, 12000, std::ios::trunc);
    start_console_double(25, 80, {});
    ASSERT_TRUE(open_text(path.c_str()));
    // Only the first block has been read: the first screen needs no more.
    EXPECT_GT(line_count(), 22);
    EXPECT_LT(line_count(), static_cast<std::int64_t>(pieces.size()));
    EXPECT_TRUE(load_more_text());
    load_whole_text();
    EXPECT_FALSE(load_more_text());
    ASSERT_EQ(line_count(), static_cast<std::int64_t>(pieces.size()));
    EXPECT_EQ(loaded_lines(), pieces);
    // Lines asked for out of order are found as well.
    for (std::int64_t k = line_count() - 1; k >= 0; k -= 997)
        EXPECT_EQ(text_line(k), pieces[static_cast<std::size_t>(k)]) << "line " << k;
    free_text();
    std::remove(path.c_str());
}

// What another program does to the file while it is shown.
TEST(TextLoading, FileCutShorterWhileShownEndsWhereTheReadingEnded)
{
    const std::string path = test_file_path("truncated.txt");
    const std::vector<std::string> pieces = write_large_text(path, 0, 12000, std::ios::trunc);
    start_console_double(25, 80, {});
    ASSERT_TRUE(open_text(path.c_str()));
    const std::int64_t shown = line_count();
    ASSERT_LT(shown, static_cast<std::int64_t>(pieces.size()));
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    load_whole_text();
    EXPECT_FALSE(load_more_text());
    EXPECT_FALSE(text_cut_short());
    // The lines shown stay; the text line being read when the file was cut
    // ends where the reading ended.
    ASSERT_GE(line_count(), shown);
    ASSERT_LT(line_count(), static_cast<std::int64_t>(pieces.size()));
    const std::vector<std::string> lines = loaded_lines();
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
        ASSERT_EQ(lines[k], pieces[k]) << "line " << k;
    EXPECT_EQ(pieces[lines.size() - 1].rfind(lines.back(), 0), 0u);
    free_text();
    std::remove(path.c_str());
}

TEST(TextLoading, FileThatGrowsWhileShownIsReadToItsNewEnd)
{
    const std::string path = test_file_path("growing.txt");
    std::vector<std::string> pieces = write_large_text(path, 0, 12000, std::ios::trunc);
    start_console_double(25, 80, {});
    ASSERT_TRUE(open_text(path.c_str()));
    const std::vector<std::string> added = write_large_text(path, 12000, 30000, std::ios::app);
    pieces.insert(pieces.end(), added.begin(), added.end());
    load_whole_text();
    EXPECT_FALSE(load_more_text());
    EXPECT_EQ(loaded_lines(), pieces);
    free_text();
    std::remove(path.c_str());
}

TEST(TextLoading, FiveThousandLinesAreAllReached)
{
    const ViewerRun run = run_viewer(numbered_lines(5000), 25, 80, {0x5004});
    EXPECT_EQ(run.status, 0);
    // End puts the last line on the bottom row: T = N - H + 2 with N = 4999.
    EXPECT_EQ(run.top_line, 4979);
    EXPECT_EQ(run.rows[2], "line 4979");
    EXPECT_EQ(run.rows[23], "line 5000");
    EXPECT_EQ(run.rows[24], "");
}

// The line that tells a file that cannot be shown.
std::string cannot_open(const std::string& name, const std::string& reason)
{
    std::string line(teskv_message::unopened_file_format.text);
    return line.replace(line.find("%s"), 2, visible_name(name)) + reason + "\n";
}

struct RefusedCase {
    std::string name;
    std::string reason;
};

TEST(TextLoading, FileThatCannotBeShownIsToldBeforeTheScreenIsTouched)
{
    const std::string dangling = test_file_path("dangling.txt");
    std::remove(dangling.c_str());
    ASSERT_EQ(symlink("gone.txt", dangling.c_str()), 0);
    const RefusedCase cases[] = {
        {test_file_path("no-such-file.txt"), std::strerror(ENOENT)},
        {dangling, std::strerror(ENOENT)},
        {testing::TempDir(), std::strerror(EISDIR)},
        {"/dev/null", teskv_message::device_refused},
        {"/dev/zero", teskv_message::device_refused},
        // A control byte in the name is shown, not sent.
        {test_file_path("a\x1b]0;x\x07.txt"), std::strerror(ENOENT)},
    };
    for (const RefusedCase& c : cases) {
        testing::internal::CaptureStderr();
        const ViewerRun run = run_viewer_with({"teskv", c.name}, 25, 80, {});
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(said, cannot_open(c.name, c.reason));
        EXPECT_EQ(bytes_between_keys().size(), 0u);
        for (const std::string& row : run.rows)
            EXPECT_EQ(row, "");
    }
    std::remove(dangling.c_str());
}

TEST(TextLoading, FifoIsReadAsAStream)
{
    const std::string fifo = test_file_path("fifo");
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Without a writer it reads as empty, at once.
    ViewerRun run = run_viewer_with({"teskv", fifo}, 25, 80, {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows[2], "");
    // With one, all it writes, however slowly, is read, End waiting for it.
    // The writer's end is open before the viewer opens the FIFO.
    const int writer_end = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer_end, 0);
    std::thread writer([writer_end] {
        const std::string text = numbered_lines(3000);
        const std::size_t half = text.size() / 2;
        EXPECT_EQ(write(writer_end, text.data(), half), static_cast<ssize_t>(half));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(write(writer_end, text.data() + half, text.size() - half), static_cast<ssize_t>(text.size() - half));
        close(writer_end);
    });
    run = run_viewer_with({"teskv", fifo}, 25, 80, {0x5004});
    writer.join();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows[23], "line 3000");
    std::remove(fifo.c_str());
}

TEST(TextLoading, FileThatTellsNoSizeIsReadToItsEnd)
{
    ASSERT_TRUE(open_text("/proc/self/status"));
    load_whole_text();
    EXPECT_GT(line_count(), 5);
    EXPECT_EQ(text_line(0).substr(0, 5), "Name:");
    free_text();
}

TEST(TextLoading, NameLongerThanTheDosBufferIsTakenWhole)
{
    const std::string path = test_file_path(std::string(120, 'n') + ".txt");
    std::ofstream(path, std::ios::binary) << "title\nbody\n";
    const ViewerRun run = run_viewer_with({"teskv", path}, 25, 80, {});
    std::remove(path.c_str());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows[3], "body");
}

struct ClipCase {
    const char* line;
    int first;
    int width;
    const char* shown;
};

TEST(ClipLine, ShowsTheWindowOfTheLine)
{
    const ClipCase cases[] = {
        {"abc", 1, 6, "abc   "},
        {"abc", 3, 2, "c "},
        {"abc", 4, 3, "   "},
        {"abc", 9, 2, "  "},
        {"", 1, 4, "    "},
        {"abcd", 2, 4, "bcd "},  // every byte of a piece is shown, its last one too
        {"\x8a\xbf\x8e\x9a", 2, 2, "\xbf\x8e"},  // cut by bytes
    };
    std::array<char, piece_capacity_bytes + 1> destination{};
    for (const ClipCase& c : cases)
        EXPECT_STREQ(clip_line(c.line, destination, c.first, c.width), c.shown) << c.line << " from " << c.first;
}

TEST(ClipLine, NeverWritesPastItsDestination)
{
    std::array<char, 8> destination{};
    EXPECT_STREQ(clip_line("abcdefghijk", destination, 1, 200), "abcdefg");
}

TEST(Header, TitleIsTheFirst54BytesOfTheFirstLine)
{
    const std::string long_title(60, 'T');
    ViewerRun run = run_viewer(long_title + "\nbody\n", 25, 80, {});
    EXPECT_EQ(run.rows[0], header_label + std::string(54, 'T'));
    run = run_viewer("short title\nbody\n", 25, 80, {});
    EXPECT_EQ(run.rows[0], header_label + std::string("short title"));
    // The first line is shown in the text area too.
    EXPECT_EQ(run.rows[2], "short title");
}

TEST(Header, EscapeSequencesOfTheTextShowAsText)
{
    ViewerRun run = run_viewer("t\x1b[2Jitle\nred \x1b[31mtext\x1b[0m\n\x1b[2J\x1b[Hgone?\x07\n", 25, 80, {});
    EXPECT_EQ(run.rows[0], header_label + std::string("t?[2Jitle"));
    EXPECT_EQ(run.rows[1].substr(0, 14), " <TESK v0.24> ");
    EXPECT_EQ(run.rows[3], "red ?[31mtext?[0m");
    EXPECT_EQ(run.rows[4], "?[2J?[Hgone??");
    EXPECT_EQ(console_double_screen().cells[3][10].foreground, 0);
}

TEST(Header, StatusRowIsEightyColumnsInCyanReverse)
{
    run_viewer("title\n", 25, 80, {});
    const std::string status = screen_row_bytes(console_double_screen(), 2);
    EXPECT_EQ(status, " <" + std::string(teskv_message::banner) + "> " + std::string(32, ' ') + teskv_message::key_help);
    const ScreenCell& cell = console_double_screen().cells[1][0];
    EXPECT_TRUE(cell.reverse);
    EXPECT_EQ(cell.foreground, 36);
    // What is drawn after the header has the plain attributes.
    EXPECT_FALSE(console_double_screen().cells[2][0].reverse);
}

TEST(Header, NarrowWindowsCutTheHeaderRowsAtTheEdgeBetweenCharacters)
{
    // 26 columns of label, then the title: at 40 columns 14 are left, 1 for
    // the x and 12 for six characters; the seventh would stand across the edge.
    const std::string kanji = "\x8a\xbf";
    std::string title = "x";
    for (int k = 0; k < 10; ++k)
        title += kanji;
    ViewerRun run = run_viewer(title + "\nbody\n", 10, 40, {});
    EXPECT_EQ(run.status, 0);
    std::string shown = "x";
    for (int k = 0; k < 6; ++k)
        shown += kanji;
    EXPECT_EQ(run.rows[0], header_label + shown);
    EXPECT_EQ(screen_row_bytes(console_double_screen(), 2), " <" + std::string(teskv_message::banner) + "> " + std::string(26, ' '));
    EXPECT_EQ(run.rows[3], "body");
    // At 60 columns the key help is cut before its first character that does not fit.
    run = run_viewer("title\nbody\n", 20, 61, {});
    const std::string help(teskv_message::key_help);
    EXPECT_EQ(screen_row_bytes(console_double_screen(), 2), " <" + std::string(teskv_message::banner) + "> " + std::string(32, ' ') + help.substr(0, 14) + " ");
}

TEST(Header, EveryByteOfTheTitleShows)
{
    const ViewerRun run = run_viewer(std::string("ti\0tle\nbody\n", 12), 25, 80, {});
    EXPECT_EQ(run.rows[0], header_label + std::string("ti?tle"));
}

}  // namespace

namespace {

TEST(WindowEdges, EveryByteOfARowShowsAZeroByteAndALoneLeadByteAsOneMark)
{
    const std::string text("title\nabc\0def\nD\x81 E\n\x81\n\0\0\0x\n", 27);
    const ViewerRun run = run_viewer(text, 25, 80, {});
    EXPECT_EQ(run.rows[3], "abc?def");
    EXPECT_EQ(run.rows[4], "D? E");
    EXPECT_EQ(run.rows[5], "?");
    EXPECT_EQ(run.rows[6], "???x");
}

TEST(WindowEdges, CharactersCutAtAnEdgeShowAsBlanks)
{
    // 漢 stands at bytes 2 and 3, 字 at 4 and 5; line 3 ends its window with a lead byte.
    const std::string text = "title\na\x8a\xbf\x8e\x9a" + std::string(90, 'x') + "\n" + std::string(79, 'b') +
                             "\x8a\xbf\nAbc\n";
    ViewerRun run = run_viewer(text, 25, 80, {});
    EXPECT_EQ(run.rows[3], "a\x8a\xbf\x8e\x9a" + std::string(75, 'x'));
    EXPECT_EQ(run.rows[4], std::string(79, 'b'));
    // The byte after a lone lead byte on the row above stays a byte of its own.
    EXPECT_EQ(run.rows[5], "Abc");
    // From byte 3, the trail byte of 漢 shows as one blank.
    run = run_viewer(text, 25, 80, {0x5100});
    EXPECT_EQ(run.left_column, 3);
    EXPECT_EQ(run.rows[3], " \x8e\x9a" + std::string(77, 'x'));
    run = run_viewer(text, 25, 80, {0x5100, 0x4F00, 0x5100, 0x5104, 0x4F04, 0x5100});
    EXPECT_EQ(run.rows[3], " \x8e\x9a" + std::string(77, 'x'));
    // A lead byte with no trail byte behind it pairs with nothing: from byte 2
    // the window starts with a byte of its own.
    run = run_viewer("title\n\x81" "0" + std::string(79, 'x') + "\n", 25, 80, {0x5104});
    EXPECT_EQ(run.left_column, 2);
    EXPECT_EQ(run.rows[3], "0" + std::string(79, 'x'));
}

}  // namespace

namespace {

// A line whose line feed has not come yet is shown from its whole pieces; once
// it comes, they are its first pieces, also when a CR in the line moved its
// bytes together. The line's second piece is line 64, where the index keeps a
// place.
TEST(TextLoading, ALineWithoutItsLineFeedYetShowsItsWholePieces)
{
    std::string digits;
    for (int k = 0; k < 60; ++k)
        digits += "0123456789";
    for (const std::string_view rest : {std::string_view("xy\n"), std::string_view("x\ry\n")}) {
        const std::string fifo = test_file_path("open-line-fifo");
        std::remove(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const int writer = open(fifo.c_str(), O_RDWR);
        ASSERT_GE(writer, 0);
        std::string start = "title\n";
        for (int k = 0; k < 62; ++k)
            start += "line\n";
        start += digits;
        ASSERT_EQ(write(writer, start.data(), start.size()), static_cast<ssize_t>(start.size()));
        ASSERT_TRUE(open_text(fifo.c_str()));
        // 63 lines and two whole pieces; the rest of the 600 bytes may still go on.
        EXPECT_EQ(line_count(), 65);
        EXPECT_EQ(text_line(63), digits.substr(0, 253));
        EXPECT_EQ(text_line(64), digits.substr(253, 253));
        ASSERT_EQ(write(writer, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
        close(writer);
        load_whole_text();
        ASSERT_EQ(line_count(), 66) << rest;
        EXPECT_EQ(text_line(63), digits.substr(0, 253)) << rest;
        EXPECT_EQ(text_line(64), digits.substr(253, 253)) << rest;
        EXPECT_EQ(text_line(65), digits.substr(506) + "xy") << rest;
        EXPECT_EQ(longest_line(), 254);
        free_text();
        std::remove(fifo.c_str());
    }
}

}  // namespace
