// Loading a text file into the line table, clipping lines to a window, and the
// header rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/viewer/console_double.hpp"
#include "tests/viewer/viewer_run.hpp"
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

class LoadText : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadText, StoresTheLinesAsTextModeReadsThem)
{
    const LoadCase& c = GetParam();
    const std::string path = test_file_path(std::string(c.name) + ".txt");
    std::ofstream(path, std::ios::binary) << c.contents;
    text_lines = TextLines{};
    start_console_double(25, 80, {});
    ASSERT_TRUE(load_text(path.c_str()));
    ASSERT_EQ(text_lines.last_line, static_cast<int>(c.stored.size()) - 1);
    for (std::size_t k = 0; k < c.stored.size(); ++k)
        EXPECT_EQ(stored_line(static_cast<int>(k)), c.stored[k]) << "slot " << k;
    EXPECT_EQ(text_lines.longest_line, c.longest_line);
    // Nothing is written to the screen.
    EXPECT_EQ(screen_row(2), "");
    free_text();
    std::remove(path.c_str());
}

const std::string line_253(253, 'a');

INSTANTIATE_TEST_SUITE_P(
    TextLoading, LoadText,
    testing::Values(
        LoadCase{"three_lines", "a\nbb\nccc\n", {"a\n", "bb\n", "ccc\n"}, 4},
        LoadCase{"last_line_without_line_feed", "a\nb", {"a\n"}, 2},
        LoadCase{"end_mark_inside_a_line", "abc\nde\x1a" "fg\n", {"abc\n"}, 4},
        LoadCase{"end_mark_first_in_a_line", "abc\n\x1a", {"abc\n"}, 4},
        LoadCase{"carriage_returns_dropped", "ab\rc\r\n", {"abc\n"}, 4},
        LoadCase{"empty_file", "", {}, 0},
        LoadCase{"text_without_line_feed", "only text", {}, 0},
        LoadCase{"line_of_253_bytes", line_253 + "\nz\n", {line_253, "\n", "z\n"}, 253},
        LoadCase{"line_of_300_bytes", std::string(300, 'b') + "\n", {std::string(253, 'b'), std::string(47, 'b') + "\n"}, 253},
        LoadCase{"longest_counts_the_line_feed", std::string(100, 'x') + "\nshort\n", {std::string(100, 'x') + "\n", "short\n"}, 101},
        LoadCase{"shift_jis_kept_as_it_is", "\x8a\xbf\x8e\x9a\r\n", {"\x8a\xbf\x8e\x9a\n"}, 5}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(TextLoading, SevenHundredLinesStoreTheFirst601)
{
    const ViewerRun run = run_viewer(numbered_lines(700), 25, 80, {0x5004});
    EXPECT_EQ(run.status, 0);
    // End puts slot N - 1 = 599 on the bottom row: T = 600 - 25 + 4.
    EXPECT_EQ(run.top_line, 579);
    EXPECT_EQ(run.rows[23], "line 600");
    // No message on row 2.
    EXPECT_EQ(run.rows[1].find(std::string_view(teskv_message::memory_short).substr(0, 2)), std::string::npos);
}

TEST(TextLoading, FileThatCannotBeOpenedEndsWithStatus1)
{
    for (const std::string& name : {test_file_path("no-such-file.txt"), testing::TempDir()}) {
        const ViewerRun run = run_viewer_with({"teskv", name}, 25, 80, {});
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(screen_taken());
        for (const std::string& row : run.rows)
            EXPECT_EQ(row, "");
    }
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

TEST(ClipLine, ShowsTheWindowOfTheLineWithoutItsLastByte)
{
    const ClipCase cases[] = {
        {"abc\n", 1, 6, "abc   "},
        {"abc\n", 3, 2, "c "},
        {"abc\n", 4, 3, "   "},
        {"abc\n", 9, 2, "  "},
        {"", 1, 4, "    "},
        {"abcd", 2, 4, "bc  "},  // a piece without a line feed: its last byte is not shown either
        {"\x8a\xbf\x8e\x9a\n", 2, 2, "\xbf\x8e"},  // cut by bytes
    };
    std::array<char, line_buffer_bytes> destination{};
    for (const ClipCase& c : cases)
        EXPECT_STREQ(clip_line(c.line, destination, c.first, c.width), c.shown) << c.line << " from " << c.first;
}

TEST(ClipLine, NeverWritesPastItsDestination)
{
    std::array<char, 8> destination{};
    EXPECT_STREQ(clip_line("abcdefghijk\n", destination, 1, 200), "abcdefg");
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

}  // namespace

namespace {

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
