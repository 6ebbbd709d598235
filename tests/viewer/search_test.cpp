// Search in the key loop against the console model: the pattern typed on the
// last row, the view moved to the hit and the hit in reverse video, misses,
// backward and repeated searches, and characters never cut.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/fmr/key_codes.hpp"
#include "platform/terminal_encoding.hpp"
#include "console/double/console_double.hpp"
#include "tests/viewer/viewer_run.hpp"
#include "viewer/search_prompt.hpp"

namespace {

const std::string missed = teskv_message::search_missed;

TypedKey key(KeyCode code)
{
    return {code, {}, 0};
}

// The keys of a search: its key, the pattern typed (UTF-8), Enter.
std::vector<TypedKey> search(KeyCode search_key, std::string_view pattern, std::vector<TypedKey> after = {})
{
    std::vector<TypedKey> keys{key(search_key)};
    for (const TypedKey& typed : typed_text(pattern))
        keys.push_back(typed);
    keys.push_back(key(key_enter));
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}

std::vector<TypedKey> then(std::vector<TypedKey> first, const std::vector<TypedKey>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The columns of a screen row shown in reverse video, as a string of 'r' and '.'.
std::string reverse_columns(int row)
{
    const ScreenModel& screen = console_double_screen();
    std::string marks;
    for (int column = 1; column <= screen.columns; ++column)
        marks.push_back(cell_at(screen, row, column).reverse ? 'r' : '.');
    marks.erase(marks.find_last_not_of('.') + 1);
    return marks;
}

class Search : public testing::Test {
protected:
    // The patterns are typed on a UTF-8 terminal.
    static void SetUpTestSuite()
    {
        setenv("LC_ALL", "C.UTF-8", 1);
        decide_terminal_encoding();
    }
};

// 100 lines "line 001" ... with "mark" on lines 30, 60 and 99.
std::string marked_text()
{
    std::string text;
    for (int k = 1; k <= 100; ++k)
        text += "line " + std::to_string(1000 + k).substr(1) + (k == 30 || k == 60 || k == 99 ? " mark" : "") + "\n";
    return text;
}

TEST_F(Search, HitComesToTheTopRowInReverseVideo)
{
    const ViewerRun run = run_viewer_typed(marked_text(), 25, 80, search(key_slash, "mark"));
    EXPECT_EQ(run.top_line, 30);
    EXPECT_EQ(run.rows[2], "line 030 mark");
    EXPECT_EQ(reverse_columns(3), std::string(9, '.') + "rrrr");
    EXPECT_EQ(reverse_columns(4), "");
    // The prompt and the pattern stay on the last row until the next key.
    EXPECT_EQ(screens_at_keys().back()[24], "/mark");
}

TEST_F(Search, RepeatGoesOnInTheSameDirectionUpToTheEndPosition)
{
    const std::vector<TypedKey> n{key(letter_key('N'))};
    run_viewer_typed(marked_text(), 25, 80, then(search(key_slash, "mark"), {n[0], n[0], n[0]}));
    const auto& screens = screens_at_keys();
    // The keys read: /, m, a, r, k, Enter, n, n, n and the closing ESC.
    ASSERT_EQ(screens.size(), 10u);
    EXPECT_EQ(screens[6][2], "line 030 mark");
    EXPECT_EQ(screens[7][2], "line 060 mark");
    // Line 99 is as near the top as the end lets it: the end position, 79.
    EXPECT_EQ(screens[8][2], "line 079");
    EXPECT_EQ(screens[8][22], "line 099 mark");
    // From there nothing follows the hit shown: the last row says so.
    EXPECT_EQ(screens[9][2], "line 079");
    EXPECT_EQ(screens[9][24], missed);
}

TEST_F(Search, BackwardFromTheTopRowAndAMissLeavesTheView)
{
    const ViewerRun run = run_viewer_typed(marked_text(), 25, 80,
                                           then({key(key_end)}, search(key_question, "mark", {key(letter_key('N'))})));
    const auto& screens = screens_at_keys();
    // From the end position (top line 79) backward: line 60, then line 30.
    EXPECT_EQ(screens[screens.size() - 2][2], "line 060 mark");
    EXPECT_EQ(run.top_line, 30);
    const ViewerRun miss = run_viewer_typed(marked_text(), 25, 80, search(key_slash, "nowhere", {key(key_down)}));
    EXPECT_EQ(screens_at_keys()[screens_at_keys().size() - 2][24], missed);
    EXPECT_EQ(screens_at_keys()[screens_at_keys().size() - 2][2], "line 001");
    // The next key clears the message and goes on.
    EXPECT_EQ(miss.rows[24], "");
    EXPECT_EQ(miss.top_line, 2);
}

TEST_F(Search, EscapeGivesUpAndBackspaceTakesBackAWholeCharacter)
{
    // あい, かう, あう in Shift-JIS.
    const std::string text = "title\n\x82\xa0\x82\xa2\n\x82\xa9\x82\xa4\n\x82\xa0\x82\xa4\n";
    std::vector<TypedKey> keys{key(key_slash)};
    for (const TypedKey& typed : typed_text("かう"))
        keys.push_back(typed);
    keys.push_back(key(key_escape));
    keys.push_back(key(key_down));
    const ViewerRun cancelled = run_viewer_typed(text + numbered_lines(30), 25, 80, keys);
    EXPECT_EQ(cancelled.top_line, 2);
    EXPECT_EQ(cancelled.rows[24], "");
    std::vector<TypedKey> corrected{key(key_slash)};
    for (const TypedKey& typed : typed_text("あい"))
        corrected.push_back(typed);
    corrected.push_back(key(key_backspace));
    for (const TypedKey& typed : typed_text("う"))
        corrected.push_back(typed);
    corrected.push_back(key(key_enter));
    const ViewerRun run = run_viewer_typed(text + numbered_lines(30), 25, 80, corrected);
    EXPECT_EQ(run.top_line, 4);
}

TEST_F(Search, MatchesWholeCharactersOnly)
{
    // ア is 83 41 and ソ 83 5C: their second bytes are the letter A and the
    // backslash. Ａ and ｱ are other characters than A and ア.
    // In Shift-JIS: アソ, Ａ ｱ, A here, \ here, ア here.
    const std::string text = "title\n\x83\x41\x83\x5c\n\x82\x60 \xb1\nA here\n\\ here\n\x83\x41 here\n" + numbered_lines(30);
    const struct {
        const char* pattern;  // typed in UTF-8
        int top_line;
    } cases[] = {{"A", 4}, {"\\", 5}, {"Ａ", 3}, {"ア", 2}, {"ｱ", 3}, {"\x83", 1}};
    for (const auto& c : cases) {
        const ViewerRun run = run_viewer_typed(text, 25, 80, search(key_slash, c.pattern));
        EXPECT_EQ(run.top_line, c.top_line) << c.pattern;
    }
}

TEST_F(Search, HitNeverSpansTwoLinesOrTwoPiecesOfALongLine)
{
    std::string long_line(250, 'a');
    long_line += "XYZWVU" + std::string(50, 'a');
    const std::string text = "title\n" + long_line + "\n" + numbered_lines(30);
    run_viewer_typed(text, 25, 80, search(key_slash, "XYZWVU"));
    EXPECT_EQ(screens_at_keys().back()[24], missed);
    const ViewerRun run = run_viewer_typed(text, 25, 80, search(key_slash, "XY"));
    EXPECT_EQ(run.top_line, 2);
    // Nor two lines; a CR inside a line is dropped, as text mode drops it.
    const std::string returns = "title\r\nend of line\r\n\r\nnext\r\nab\rcd\r\n" + numbered_lines(30);
    run_viewer_typed(returns, 25, 80, search(key_slash, "linenext"));
    EXPECT_EQ(screens_at_keys().back()[24], missed);
    EXPECT_EQ(run_viewer_typed(returns, 25, 80, search(key_slash, "abcd")).top_line, 5);
}

TEST_F(Search, HitRightOfTheWindowMovesTheLeftColumn)
{
    // The hit at byte 150 of a line of 300 bytes: the largest odd column that
    // shows it, 149; a hit in view keeps the column.
    std::string wide(300, '.');
    wide.replace(149, 4, "find");
    const std::string text = "title\n" + wide + "\nfind\n" + numbered_lines(30);
    const ViewerRun run = run_viewer_typed(text, 25, 80, search(key_slash, "find"));
    EXPECT_EQ(run.left_column, 149);
    EXPECT_EQ(reverse_columns(3), ".rrrr");
    const ViewerRun back = run_viewer_typed(text, 25, 80, then(search(key_slash, "find"), {key(letter_key('N'))}));
    // The long line is kept in two pieces, so the next line is the fourth.
    EXPECT_EQ(back.top_line, 4);
    EXPECT_EQ(back.left_column, 1);
    // Near the end of the longest line the column goes no further than rightmost.
    // There, with an even rightmost column (42), that column itself.
    std::string end_hit(121, '.');
    end_hit.replace(117, 4, "find");
    const ViewerRun edge = run_viewer_typed("title\n" + end_hit + "\n" + numbered_lines(30), 25, 80, search(key_slash, "find"));
    EXPECT_EQ(edge.left_column, 42);
    EXPECT_EQ(edge.rows[2].substr(76), "find");
}

TEST(SearchPrompt, TypedCharactersAsShiftJis)
{
    const struct {
        const char* typed;
        TerminalEncoding encoding;
        std::string sjis;
    } cases[] = {
        {"a", TerminalEncoding::utf8, "a"},
        {"あ", TerminalEncoding::utf8, "\x82\xa0"},
        {"ｱ", TerminalEncoding::utf8, "\xb1"},
        {"～", TerminalEncoding::utf8, "\x81\x60"},
        {"\xf0\x9f\x98\x80", TerminalEncoding::utf8, ""},  // no Shift-JIS form
        {"\x82\xa0", TerminalEncoding::shift_jis, "\x82\xa0"},
        {"\xb1", TerminalEncoding::shift_jis, "\xb1"},
        {"\x82", TerminalEncoding::shift_jis, ""},
        {"\xe3\x81\x82", TerminalEncoding::ascii, ""},
        {"z", TerminalEncoding::ascii, "z"},
    };
    for (const auto& c : cases) {
        TypedKey typed;
        typed.text_length = std::string_view(c.typed).size();
        std::string_view(c.typed).copy(typed.text.data(), typed.text_length);
        const SjisCharacter sjis = sjis_of_typed(typed, c.encoding);
        EXPECT_EQ(std::string(sjis.bytes.data(), sjis.length), c.sjis) << c.typed;
    }
}

}  // namespace
