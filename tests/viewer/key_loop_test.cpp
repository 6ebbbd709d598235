// The key loop against the console model: files of K lines on screens of
// R x W, keys in, T, L and the screen rows out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "messages/teskv_messages.hpp"
#include "console/double/console_double.hpp"
#include "tests/viewer/viewer_run.hpp"
#include "viewer/key_summary.hpp"
#include "viewer/key_table.hpp"

namespace {

// The keys of the viewer's table, as read_key gives them.
constexpr KeyCode up = 0x4D00, down = 0x5000, left = 0x4F00, right = 0x5100;
constexpr KeyCode page_up = 0x4D10, page_down = 0x5010, top = 0x4D04, end = 0x5004;
constexpr KeyCode leftmost = 0xE000, rightmost = 0x5104;
constexpr KeyCode letter_e = 0x1300, letter_x = 0x2B00, letter_s = 0x1F00, letter_d = 0x2000;
constexpr KeyCode letter_w = 0x1200, letter_z = 0x2A00, letter_r = 0x1400, letter_t = 0x1500;
constexpr KeyCode letter_c = 0x2C00, letter_l = 0x2600, letter_f = 0x2100;
// The keys of a pager's users: q, Space, b, j, k, <, >, g; the shell key.
constexpr KeyCode letter_q = 0x1100, space = key_space, letter_b = 0x2E00, letter_j = 0x2400, letter_k = 0x2500;
constexpr KeyCode less_than = key_less, greater_than = key_greater, letter_g = 0x2200, shell = 0x2300;

std::vector<KeyCode> repeated(KeyCode key, int count, std::vector<KeyCode> after = {})
{
    std::vector<KeyCode> keys(static_cast<std::size_t>(count), key);
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}

std::string line_text(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "line %03d", number);
    return text;
}

struct VerticalCase {
    const char* name;
    int lines;
    int rows;
    std::vector<KeyCode> keys;
    int top_line;
};

void PrintTo(const VerticalCase& c, std::ostream* out)
{
    *out << c.name;
}

class VerticalMoves : public testing::TestWithParam<VerticalCase> {};

TEST_P(VerticalMoves, GiveTheTopLineAndRows)
{
    const VerticalCase& c = GetParam();
    const ViewerRun run = run_viewer(numbered_lines(c.lines), c.rows, 80, c.keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.top_line, c.top_line);
    EXPECT_EQ(run.left_column, 1);
    // Text row i shows line T + i, blank below the last line; row R is never written.
    for (int i = 0; i < c.rows - 3; ++i) {
        const int number = c.top_line + i;
        EXPECT_EQ(run.rows[static_cast<std::size_t>(2 + i)], number <= c.lines ? line_text(number) : "") << "row " << 3 + i;
    }
    EXPECT_EQ(run.rows.back(), "");
}

INSTANTIATE_TEST_SUITE_P(
    KeyLoop, VerticalMoves,
    testing::Values(
        VerticalCase{"page_down_once", 100, 25, {page_down}, 23},
        VerticalCase{"page_down_twice", 100, 25, {page_down, page_down}, 45},
        VerticalCase{"page_down_thrice", 100, 25, repeated(page_down, 3), 67},
        VerticalCase{"page_down_near_the_end_goes_to_the_end", 100, 25, repeated(letter_z, 4), 79},
        VerticalCase{"page_down_at_the_end_does_nothing", 100, 25, repeated(letter_z, 6), 79},
        VerticalCase{"page_down_with_a_page_behind", 45, 25, {page_down}, 23},
        VerticalCase{"page_down_with_a_page_and_a_line_behind", 46, 25, {page_down, page_down}, 25},
        VerticalCase{"page_down_with_less_than_a_page_behind", 30, 25, {page_down}, 9},
        VerticalCase{"end_shows_the_last_line_on_the_bottom_row", 100, 25, {end}, 79},
        VerticalCase{"line_down_after_end_does_nothing", 100, 25, {letter_c, down}, 79},
        VerticalCase{"letter_l_is_end", 100, 25, {letter_l}, 79},
        VerticalCase{"page_up_from_30_goes_to_8", 100, 25, repeated(down, 7, {page_down, letter_w}), 8},
        VerticalCase{"page_up_from_10_goes_to_1", 100, 25, repeated(letter_x, 9, {page_up}), 1},
        VerticalCase{"top_after_end", 100, 25, {end, top}, 1},
        VerticalCase{"letters_r_and_t_are_top", 100, 25, {end, letter_r, end, letter_t}, 1},
        VerticalCase{"line_up_and_down", 100, 25, {down, down, down, up, letter_e}, 2},
        VerticalCase{"line_up_at_the_top_does_nothing", 100, 25, {up}, 1},
        VerticalCase{"ten_lines_do_not_scroll", 10, 25, {down, end, page_down}, 1},
        VerticalCase{"twenty_two_lines_do_not_scroll", 22, 25, {down, end}, 1},
        VerticalCase{"twenty_three_lines_scroll_once", 23, 25, {down, down}, 2},
        VerticalCase{"twenty_four_lines_scroll_twice", 24, 25, {down, down, down}, 3},
        VerticalCase{"end_of_twenty_four_lines", 24, 25, {end, down}, 3},
        VerticalCase{"line_down_reaches_the_end_position", 100, 25, {end, up, down}, 79},
        VerticalCase{"line_down_reaches_the_last_line", 100, 25, repeated(down, 100), 79},
        VerticalCase{"smallest_screen", 100, 20, {page_down, end}, 84},
        VerticalCase{"smallest_screen_pages_to_the_end", 100, 20, repeated(page_down, 6), 84},
        VerticalCase{"escape_with_a_modifier_does_not_end", 100, 25, {0x0104, down}, 2},
        VerticalCase{"down_with_ctrl_and_shift_does_nothing", 100, 25, {0x5014, 0x5000 | 0x20}, 1},
        VerticalCase{"ctrl_x_does_nothing", 100, 25, {0x2B04}, 1},
        VerticalCase{"stop_key_ends_the_viewer", 100, 25, {0x7300, down}, 1},
        VerticalCase{"q_ends_the_viewer", 100, 25, {letter_q, down}, 1},
        VerticalCase{"space_and_b_page_down_and_up", 100, 25, {space, space, letter_b}, 23},
        VerticalCase{"j_and_k_line_down_and_up", 100, 25, {letter_j, letter_j, letter_j, letter_k}, 3},
        VerticalCase{"greater_is_end_and_less_top", 100, 25, {greater_than, less_than, greater_than}, 79},
        VerticalCase{"g_alone_is_top_and_capital_g_end", 100, 25, {end, letter_g, key_capital_g}, 79},
        VerticalCase{"g_alone_is_top", 100, 25, {end, letter_g}, 1},
        VerticalCase{"a_number_then_g_goes_to_that_line", 100, 25, {digit_key('4'), digit_key('2'), letter_g}, 42},
        VerticalCase{"a_line_past_the_end_position_goes_there", 100, 25, {digit_key('9'), digit_key('0'), letter_g}, 79},
        VerticalCase{"line_0_is_line_1", 100, 25, {down, digit_key('0'), letter_g}, 1},
        VerticalCase{"a_huge_number_goes_to_the_end", 100, 25, repeated(digit_key('9'), 30, {letter_g}), 79},
        VerticalCase{"a_number_then_percent", 100, 25, {digit_key('5'), digit_key('0'), key_percent}, 50},
        VerticalCase{"percent_of_more_than_100_is_the_end", 100, 25, {digit_key('5'), digit_key('0'), digit_key('0'), key_percent}, 79},
        VerticalCase{"percent_alone_is_top", 100, 25, {end, key_percent}, 1},
        VerticalCase{"another_key_drops_the_number", 100, 25, {digit_key('5'), down, letter_g, down}, 2},
        VerticalCase{"digits_alone_do_not_move", 100, 25, {digit_key('5'), digit_key('0')}, 1},
        VerticalCase{"keys_typed_ahead_are_all_carried_out", 100, 25, repeated(down, 10, {page_down, up}), 32}),
    [](const testing::TestParamInfo<VerticalCase>& info) { return std::string(info.param.name); });

TEST(KeyLoop, LineMovesScrollTheRectangleAndDrawOneRow)
{
    const ViewerRun run = run_viewer(numbered_lines(100), 25, 80, {down, up, page_down});
    const std::vector<std::size_t>& bytes = bytes_between_keys();
    const std::vector<int>& scrolls = scrolls_between_keys();
    ASSERT_EQ(bytes.size(), 4u);
    // After down and after up: one move and one row of 80 bytes, and the
    // status row, which tells other lines.
    EXPECT_EQ(scrolls[1], 1);
    EXPECT_EQ(bytes[1], 80u + status_row_bytes(80));
    EXPECT_EQ(scrolls[2], 1);
    EXPECT_EQ(bytes[2], 80u + status_row_bytes(80));
    // A page redraws every text row.
    EXPECT_EQ(scrolls[3], 0);
    EXPECT_EQ(bytes[3], 22u * 80u + status_row_bytes(80));
}

TEST(KeyLoop, GuardsHoldWithOneLineOrNone)
{
    for (const std::string contents : {"", "no line feed"}) {
        const ViewerRun run = run_viewer(contents, 25, 80, {down, end, page_down, up, right, rightmost, left});
        EXPECT_EQ(run.top_line, 1);
        EXPECT_EQ(run.left_column, 1);
        // The title and the first row show the line, if any; the other text rows are blank.
        EXPECT_EQ(run.rows[0], contents.empty() ? std::string(header_label, 23) : header_label + contents);
        EXPECT_EQ(run.rows[2], contents);
        for (std::size_t row = 3; row < run.rows.size(); ++row)
            EXPECT_EQ(run.rows[row], "");
    }
}

// Line 2 holds 100 bytes of text, so the longest line M is 101.
std::string wide_text(int text_bytes)
{
    std::string line;
    for (int k = 0; k < text_bytes; ++k)
        line.push_back(static_cast<char>('0' + k % 10 + (k / 10 % 2) * ('a' - '0')));
    return "title\n" + line + "\nshort\n";
}

struct HorizontalCase {
    const char* name;
    int text_bytes;
    std::vector<KeyCode> keys;
    int left_column;
};

void PrintTo(const HorizontalCase& c, std::ostream* out)
{
    *out << c.name;
}

class HorizontalMoves : public testing::TestWithParam<HorizontalCase> {};

TEST_P(HorizontalMoves, GiveTheLeftColumnAndRows)
{
    const HorizontalCase& c = GetParam();
    const std::string text = wide_text(c.text_bytes);
    const ViewerRun run = run_viewer(text, 25, 80, c.keys);
    EXPECT_EQ(run.left_column, c.left_column);
    const std::string line = text.substr(6, static_cast<std::size_t>(c.text_bytes));
    std::string shown = line.substr(static_cast<std::size_t>(c.left_column - 1), 80);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(run.rows[3], shown);
    EXPECT_EQ(run.rows[4], c.left_column <= 5 ? std::string("short").substr(static_cast<std::size_t>(c.left_column - 1)) : "");
}

INSTANTIATE_TEST_SUITE_P(
    KeyLoop, HorizontalMoves,
    testing::Values(
        HorizontalCase{"right_once", 100, {right}, 3},
        HorizontalCase{"right_ten_times_reaches_21", 100, repeated(letter_d, 10), 21},
        HorizontalCase{"right_stops_at_21", 100, repeated(right, 12), 21},
        HorizontalCase{"rightmost_goes_to_21", 100, {rightmost}, 21},
        HorizontalCase{"letter_f_is_rightmost", 100, {letter_f}, 21},
        HorizontalCase{"left_after_rightmost", 100, {rightmost, left, letter_s}, 17},
        HorizontalCase{"leftmost_after_rightmost", 100, {rightmost, leftmost}, 1},
        HorizontalCase{"ctrl_left_is_leftmost", 100, {right, right, 0x4F04}, 1},
        HorizontalCase{"left_at_column_1_does_nothing", 100, {left}, 1},
        HorizontalCase{"left_from_column_2_goes_to_1", 81, {rightmost, left}, 1},
        HorizontalCase{"rightmost_of_an_even_overhang", 81, {rightmost}, 2},
        HorizontalCase{"a_line_that_fits_does_not_move", 79, {right, rightmost}, 1},
        HorizontalCase{"a_line_of_the_window_width_does_not_move", 80, {right, rightmost}, 1}),
    [](const testing::TestParamInfo<HorizontalCase>& info) { return std::string(info.param.name); });

TEST(KeyLoop, EveryByteOfALongLineIsShown)
{
    std::string digits;
    for (int k = 0; k < 600; ++k)
        digits.push_back(static_cast<char>('0' + k % 10));
    // Pieces of 253, 253 and 94 bytes; M = 254, so rightmost goes to 174 and
    // brings each piece's last byte into column 80.
    ViewerRun run = run_viewer("title\n" + digits + "\n", 25, 80, {rightmost});
    EXPECT_EQ(run.left_column, 174);
    EXPECT_EQ(run.rows[3], digits.substr(173, 80));
    EXPECT_EQ(run.rows[4], digits.substr(253 + 173, 80));
    EXPECT_EQ(run.rows[5], "");
    run = run_viewer("title\n" + digits + "\n", 25, 80, {});
    EXPECT_EQ(run.rows[5], digits.substr(506, 80));
}

TEST(KeyLoop, TwoColumnMovesDrawTwoColumnsOfEveryRow)
{
    run_viewer(wide_text(100), 25, 80, {right, left});
    // The first key also puts the status in the help's place; the second
    // leaves it as it is.
    EXPECT_EQ(scrolls_between_keys()[1], 1);
    EXPECT_EQ(bytes_between_keys()[1], 22u * 2u + status_row_bytes(80));
    EXPECT_EQ(scrolls_between_keys()[2], 1);
    EXPECT_EQ(bytes_between_keys()[2], 22u * 2u);
}

TEST(KeyLoop, ViewerEndLeavesTheLastViewAndACleanLastRow)
{
    child_writes(25, 1, "$ left by the shell");
    const ViewerRun run = run_viewer(numbered_lines(30), 25, 80, {down, shell, key_redraw});
    EXPECT_EQ(run.rows[2], "line 002");
    EXPECT_EQ(run.rows[23], "line 023");
    EXPECT_EQ(run.rows[24], "");
    EXPECT_FALSE(screen_taken());
    EXPECT_EQ(console_double_screen().cursor_row, 25);
    EXPECT_EQ(console_double_screen().cursor_column, 1);
}

// A size message in the window: the first row of the screen.
std::string size_wait_message()
{
    return splice_message(teskv_message::size_wait_format, 40, 10);
}

TEST(Resize, TooSmallAWindowWaitsForABiggerOneAndAllIsDrawnAnew)
{
    screen_changes_to(9, 60);
    screen_changes_to(25, 80);
    const ViewerRun run = run_viewer(numbered_lines(100), 25, 80, {down, key_screen_changed, key_screen_changed, down});
    const std::vector<std::vector<std::string>>& screens = screens_at_keys();
    ASSERT_EQ(screens.size(), 5u);
    // While too small: the message alone, and keys wait.
    EXPECT_EQ(screens[2][0], size_wait_message().substr(0, screens[2][0].size()));
    EXPECT_EQ(screens[2][1], "");
    // Back at 80 x 25, header and text as before, T kept.
    EXPECT_EQ(screens[3][0], header_label + std::string("line 001"));
    EXPECT_EQ(screens[3][2], "line 002");
    EXPECT_EQ(run.top_line, 3);
}

TEST(Resize, EscWhileTooSmallEndsTheViewer)
{
    screen_changes_to(10, 39);
    const ViewerRun run = run_viewer(numbered_lines(100), 25, 80, {key_screen_changed, key_escape, down});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.top_line, 1);
    EXPECT_FALSE(screen_taken());
}

TEST(Resize, TopAndLeftStayWithinTheNewLimits)
{
    // 100 lines, End at 25 rows: T = 79. On 40 rows (37 text rows) End is T = 64.
    screen_changes_to(40, 80);
    ViewerRun run = run_viewer(numbered_lines(100), 25, 80, {key_end, key_screen_changed});
    EXPECT_EQ(run.top_line, 64);
    EXPECT_EQ(run.rows[38], "line 100");
    // A line of 120 bytes: rightmost at 80 columns is L = 41; at 100 columns 21.
    screen_changes_to(25, 100);
    run = run_viewer("title\n" + std::string(120, 'x') + "\n", 25, 80, {rightmost, key_screen_changed});
    EXPECT_EQ(run.left_column, 21);
    // Growing the other way keeps them as they were.
    screen_changes_to(20, 80);
    run = run_viewer(numbered_lines(100), 25, 80, {key_page_down, key_screen_changed});
    EXPECT_EQ(run.top_line, 23);
}

TEST(Resize, CtrlLDrawsEverythingAnew)
{
    const ViewerRun run = run_viewer(numbered_lines(30), 25, 80, {down, key_redraw});
    ASSERT_EQ(bytes_between_keys().size(), 3u);
    // Every row is written again: the header's and the text rows' bytes.
    EXPECT_GT(bytes_between_keys()[2], 80u * 22u);
    EXPECT_EQ(screens_at_keys()[2], screens_at_keys()[1]);
    EXPECT_EQ(run.top_line, 2);
}

TEST(KeyLoop, ShellKeyDropsTheKeysTypedBehindIt)
{
    // Typed ahead together: the two keys behind the shell key were meant for
    // the screen it clears. A key that arrives after the shell is read.
    const ViewerRun dropped = run_viewer(numbered_lines(100), 25, 80, {down, shell, down, down});
    EXPECT_EQ(child_calls().size(), 1u);
    EXPECT_EQ(dropped.top_line, 2);
    const ViewerRun later = run_viewer(numbered_lines(100), 25, 80, {shell, keys_arrive_later, down});
    EXPECT_EQ(child_calls().size(), 1u);
    EXPECT_EQ(later.top_line, 2);
}

TEST(KeyLoop, F1ShowsTheKeysFromTheKeyTableUntilAnyKey)
{
    const ViewerRun run = run_viewer(numbered_lines(100), 25, 80, {key_f1, down, down});
    const std::vector<std::string>& summary = screens_at_keys()[1];
    EXPECT_EQ(summary[0].substr(0, std::string_view(header_label).size()), header_label);
    // A row for each key of the table: it fits on the 22 text rows of 80 x 25.
    const std::size_t rows = key_summary_row_count();
    ASSERT_LE(rows, 22u);
    for (std::size_t k = 0; k < rows; ++k)
        EXPECT_EQ(summary[2 + k], row_text(key_summary_row(k))) << k;
    EXPECT_EQ(summary[2].substr(0, 10), "  E, Up, k");
    EXPECT_EQ(summary[24], row_text(teskv_message::key_summary_last));
    // The key after F1 only brings the text back.
    EXPECT_EQ(screens_at_keys()[2][2], "line 001");
    EXPECT_EQ(screens_at_keys()[2][24], status_of_viewed("1-22/100\x8ds 22%"));
    EXPECT_EQ(run.top_line, 2);
}

std::string summary_page_note(int page, int pages)
{
    return splice_message(teskv_message::key_summary_more_format, page, pages);
}

TEST(KeyLoop, F1SummaryLongerThanTheScreenGoesAPageAtATime)
{
    // 17 text rows on the smallest screen: the rows past them on a second page.
    const std::size_t rows = key_summary_row_count();
    ASSERT_GT(rows, 17u);
    run_viewer(numbered_lines(100), 20, 80, {key_f1, down, down, down});
    const auto& screens = screens_at_keys();
    EXPECT_EQ(screens[1][2 + 16], row_text(key_summary_row(16)));
    EXPECT_EQ(screens[1][19], summary_page_note(1, 2));
    EXPECT_EQ(screens[2][2], row_text(key_summary_row(17)));
    EXPECT_EQ(screens[2][2 + rows - 18], row_text(key_summary_row(rows - 1)));
    EXPECT_EQ(screens[2][2 + rows - 17], "");
    EXPECT_EQ(screens[2][19], row_text(teskv_message::key_summary_last));
    EXPECT_EQ(screens[3][2], "line 001");
    EXPECT_EQ(screens[4][2], "line 002");
    // ESC goes back to the text at once, and does not end the viewer.
    const ViewerRun escaped = run_viewer(numbered_lines(100), 20, 80, {key_f1, key_escape, down});
    EXPECT_EQ(screens_at_keys()[2][2], "line 001");
    EXPECT_EQ(escaped.top_line, 2);
}

TEST(KeyLoop, ACodeInNoRowOfTheKeyTableLeavesTheViewUnchanged)
{
    // Every code a key can give (bits 0 and 1 clear) that the table does not
    // name, from a window moved down and right, so that any move would show.
    std::vector<KeyCode> keys{down, right};
    for (unsigned code = 0; code <= 0xFFFF; code += 4)
        if (!action_of(static_cast<KeyCode>(code)))
            keys.push_back(static_cast<KeyCode>(code));
    ASSERT_GT(keys.size(), 16000u);
    const ViewerRun run = run_viewer(wide_text(100) + numbered_lines(100), 25, 80, keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.top_line, 2);
    EXPECT_EQ(run.left_column, 3);
    const std::vector<std::size_t>& bytes = bytes_between_keys();
    const std::vector<int>& scrolls = scrolls_between_keys();
    ASSERT_EQ(bytes.size(), keys.size() + 1);
    for (std::size_t k = 3; k < bytes.size(); ++k) {
        EXPECT_EQ(bytes[k], 0u) << std::hex << keys[k - 2];
        EXPECT_EQ(scrolls[k], 0) << std::hex << keys[k - 2];
    }
}

}  // namespace

namespace {

TEST(Tabs, MoveToTheNextMultipleOfEightColumnsFromTheLinesFirstByte)
{
    std::string tabs_then_end;
    for (int k = 0; k < 20; ++k)
        tabs_then_end += '\t';
    tabs_then_end += "END";
    const std::string text = "title\na\tb\n\tx\nabcdefgh\tz\nabcdefg\t\tz\n" + tabs_then_end + "\n";
    ViewerRun run = run_viewer(text, 25, 80, {});
    EXPECT_EQ(run.rows[3], "a       b");
    EXPECT_EQ(run.rows[4], "        x");
    EXPECT_EQ(run.rows[5], "abcdefgh        z");
    EXPECT_EQ(run.rows[6], "abcdefg         z");
    EXPECT_EQ(run.rows[7], "");
    // The left column stays a byte: from byte 3 each line shows from the
    // column its third byte starts at, its tab stops where they were.
    run = run_viewer(text, 25, 80, {right});
    EXPECT_EQ(run.left_column, 3);
    EXPECT_EQ(run.rows[3], "b");
    EXPECT_EQ(run.rows[5], "cdefgh        z");
    // Far enough right, what stands behind many tabs comes into view: a tab
    // counts its columns in the longest line.
    run = run_viewer(text, 25, 80, std::vector<KeyCode>(10, right));
    EXPECT_EQ(run.left_column, 21);
    EXPECT_EQ(run.rows[7], "END");
}

}  // namespace

namespace {

struct StatusCase {
    const char* name;
    int lines;
    std::vector<KeyCode> keys;
    const char* numbers;  // behind the name, in Shift-JIS
};

TEST(StatusRow, TellsTheLinesOnTheScreenOfHowManyAndTheEnd)
{
    const StatusCase cases[] = {
        {"a line down", 100, {down}, "2-23/100\x8ds 23%"},
        {"the end", 100, {end}, "79-100/100\x8ds 100%  \x81i\x8fI\x82\xed\x82\xe8\x81j"},
        {"all on the screen", 10, {down}, "1-10/10\x8ds 100%  \x81i\x8fI\x82\xed\x82\xe8\x81j"},
        {"no line", 0, {down}, "0-0/0\x8ds 100%  \x81i\x8fI\x82\xed\x82\xe8\x81j"},
    };
    for (const StatusCase& c : cases) {
        run_viewer(numbered_lines(c.lines), 25, 80, c.keys);
        // Until the first key, where help is; then the status.
        EXPECT_EQ(screens_at_keys()[0][24], teskv_message::first_screen_hint) << c.name;
        EXPECT_EQ(screens_at_keys()[1][24], status_of_viewed(c.numbers)) << c.name;
    }
}

}  // namespace
