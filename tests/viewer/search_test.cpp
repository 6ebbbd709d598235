// Search in the key loop against the console model: the pattern typed on the
// last row, the view moved to the hit and the hit in reverse video, misses,
// backward and repeated searches, and characters never cut.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/fmr/key_codes.hpp"
#include "platform/terminal_encoding.hpp"
#include "console/double/console_double.hpp"
#include "tests/fixture/shift_jis_text.hpp"
#include "tests/viewer/viewer_run.hpp"
#include "viewer/key_summary.hpp"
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

// The bytes that line number (1-based) of text holds.
std::string line_of(const std::string& text, int number)
{
    std::size_t at = 0;
    for (int k = 1; k < number; ++k)
        at = text.find('\n', at) + 1;
    return text.substr(at, text.find('\n', at) - at);
}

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

TEST_F(Search, AHitRunningOnIntoTheNextPieceIsFoundOnThePieceWhereItStarts)
{
    // 250 x, then 境界: 境 ends the first piece (252 bytes), 界 starts the next.
    const std::string border = "title\n" + std::string(250, 'x') + "\x8b\xab\x8a\x45yyyy\n" + numbered_lines(30);
    EXPECT_EQ(run_viewer_typed(border, 25, 80, search(key_slash, "境界")).top_line, 2);
    EXPECT_EQ(run_viewer_typed(border, 25, 80, then({key(key_end)}, search(key_question, "境界"))).top_line, 2);
    // XYZ ends the first piece, WVU starts the second: both parts in reverse
    // video, the first one from the window a third of the width before it.
    std::string long_line(250, 'a');
    long_line += "XYZWVU" + std::string(50, 'a');
    const std::string text = "title\n" + long_line + "\n" + numbered_lines(30);
    const ViewerRun run = run_viewer_typed(text, 25, 80, search(key_slash, "XYZWVU"));
    EXPECT_EQ(run.top_line, 2);
    EXPECT_EQ(run.left_column, 225);
    EXPECT_EQ(reverse_columns(3), std::string(26, '.') + "rrr");
    run_viewer_typed(text, 25, 80, then(search(key_slash, "XYZWVU"), {key(key_f4)}));
    EXPECT_EQ(reverse_columns(3), "");
    EXPECT_EQ(reverse_columns(4), "rrr");
    // A hit never spans two lines; a CR inside a line is dropped, as text mode drops it.
    const std::string returns = "title\r\nend of line\r\n\r\nnext\r\nab\rcd\r\n" + numbered_lines(30);
    run_viewer_typed(returns, 25, 80, search(key_slash, "linenext"));
    EXPECT_EQ(screens_at_keys().back()[24], missed);
    EXPECT_EQ(run_viewer_typed(returns, 25, 80, search(key_slash, "abcd")).top_line, 5);
}

TEST_F(Search, APatternWithoutCapitalsMatchesEitherCaseAndWidth)
{
    // Lines 2 to 8: ABC, abc, ＡＢＣ, ａｂｃ, Abc, ア with bc (83 41 62 63:
    // its A is the kana's second byte), ＡｂＣ; then numbered lines.
    const std::string text = sjis("title\nABC\nabc\nＡＢＣ\nａｂｃ\nAbc\n") + "\x83\x41" "bc\n" +
                             sjis("ＡｂＣ\n") + numbered_lines(40);
    const struct {
        const char* pattern;
        std::vector<int> top_lines;  // of the first search and each n
    } cases[] = {
        {"abc", {2, 3, 4, 5, 6, 8}},
        {"Abc", {6}},
        {"ABC", {2}},
        {"ａｂｃ", {2, 3, 4, 5, 6, 8}},
        {"ＡＢＣ", {4}},
        {"aｂc", {2, 3, 4, 5, 6, 8}},
    };
    for (const auto& c : cases) {
        std::vector<TypedKey> keys = search(key_slash, c.pattern);
        for (std::size_t k = 0; k < c.top_lines.size(); ++k)
            keys.push_back(key(letter_key('N')));
        run_viewer_typed(text, 25, 80, keys);
        const auto& screens = screens_at_keys();
        // The screens after Enter and after each n; the last n finds no more.
        const std::size_t after_enter = 1 + typed_text(c.pattern).size() + 1;
        ASSERT_EQ(screens.size(), after_enter + c.top_lines.size() + 1) << c.pattern;
        for (std::size_t k = 0; k < c.top_lines.size(); ++k)
            EXPECT_EQ(screens[after_enter + k][2], line_of(text, c.top_lines[k])) << c.pattern << " hit " << k;
        EXPECT_EQ(screens.back()[24], missed) << c.pattern;
    }
}

TEST_F(Search, EveryHitOnTheScreenIsInReverseVideo)
{
    const std::string text = "title\nmark one\nno\nmark, MARK and mark\n" + numbered_lines(30);
    run_viewer_typed(text, 25, 80, search(key_slash, "mark"));
    EXPECT_EQ(reverse_columns(3), "rrrr");
    EXPECT_EQ(reverse_columns(4), "");
    EXPECT_EQ(reverse_columns(5), "rrrr..rrrr.....rrrr");
    // With a capital, only the exact ones.
    run_viewer_typed(text, 25, 80, search(key_slash, "MARK"));
    EXPECT_EQ(reverse_columns(3), "......rrrr");
}

TEST_F(Search, CapitalNSearchesAgainTheOtherWay)
{
    const TypedKey n = key(letter_key('N')), capital_n = key(key_capital_n);
    run_viewer_typed(marked_text(), 25, 80, then(search(key_slash, "mark"), {n, capital_n, n}));
    const auto& screens = screens_at_keys();
    ASSERT_EQ(screens.size(), 10u);
    EXPECT_EQ(screens[6][2], "line 030 mark");
    EXPECT_EQ(screens[7][2], "line 060 mark");
    // N: back to 30; n then goes on forward, as the search was made.
    EXPECT_EQ(screens[8][2], "line 030 mark");
    EXPECT_EQ(screens[9][2], "line 060 mark");
    // After ?, N goes forward.
    run_viewer_typed(marked_text(), 25, 80, then({key(key_end)}, search(key_question, "mark", {capital_n})));
    EXPECT_EQ(screens_at_keys().back()[22], "line 099 mark");
}

TEST_F(Search, HitRightOfTheWindowMovesTheLeftColumn)
{
    // The hit at byte 150 of a line of 300 bytes: a third of the width (26
    // columns) before it, at the largest odd column, 123; a hit in view keeps
    // the column.
    std::string wide(300, '.');
    wide.replace(149, 4, "find");
    const std::string text = "title\n" + wide + "\nfind\n" + numbered_lines(30);
    const ViewerRun run = run_viewer_typed(text, 25, 80, search(key_slash, "find"));
    EXPECT_EQ(run.left_column, 123);
    EXPECT_EQ(reverse_columns(3), std::string(27, '.') + "rrrr");
    const ViewerRun back = run_viewer_typed(text, 25, 80, then(search(key_slash, "find"), {key(letter_key('N'))}));
    // The long line is kept in two pieces, so the next line is the fourth.
    EXPECT_EQ(back.top_line, 4);
    EXPECT_EQ(back.left_column, 1);
    // Near the end of the longest line too: 118 - 26 is 92, so column 91.
    std::string end_hit(121, '.');
    end_hit.replace(117, 4, "find");
    const ViewerRun edge = run_viewer_typed("title\n" + end_hit + "\n" + numbered_lines(30), 25, 80, search(key_slash, "find"));
    EXPECT_EQ(edge.left_column, 91);
    EXPECT_EQ(edge.rows[2], std::string(27, '.') + "find");
    // A hit that just passes the window's edge: 85 - 26 is 59.
    std::string near_edge(100, '.');
    near_edge.replace(84, 4, "find");
    EXPECT_EQ(run_viewer_typed("title\n" + near_edge + "\n" + numbered_lines(30), 25, 80, search(key_slash, "find")).left_column, 59);
}

TEST_F(Search, ACharacterShiftJisCannotHoldIsToldAndWhatWasTypedKept)
{
    std::vector<TypedKey> keys{key(key_slash)};
    for (const TypedKey& typed : typed_text("ma€rk"))
        keys.push_back(typed);
    keys.push_back(key(key_enter));
    const ViewerRun run = run_viewer_typed(marked_text(), 25, 80, keys);
    const auto& screens = screens_at_keys();
    // The screens at the keys: /, m, a, €, r, k, Enter.
    EXPECT_EQ(screens[3][24], "/ma");
    EXPECT_EQ(screens[4][24], "/ma" + row_text(teskv_message::unsearchable_character));
    EXPECT_EQ(screens[5][24], "/mar");
    EXPECT_EQ(screens[6][24], "/mark");
    EXPECT_EQ(run.top_line, 30);
}

TEST_F(Search, UpAndDownAtThePromptStepThroughTheEarlierPatterns)
{
    // Searches for mark, then line 05; then at the prompt: Up gives line 05,
    // Up again mark, Down line 05, Down what was typed (l); Up and Enter
    // search for line 05 again.
    std::vector<TypedKey> keys = then(search(key_slash, "mark"), search(key_slash, "line 05"));
    keys.push_back(key(key_slash));
    keys.push_back(typed_text("l")[0]);
    for (const KeyCode code : {key_up, key_up, key_down, key_down, key_up, key_enter})
        keys.push_back(key(code));
    run_viewer_typed(marked_text(), 25, 80, keys);
    const auto& screens = screens_at_keys();
    // The screens at each key; the last one at the closing ESC.
    const std::size_t at_up = screens.size() - 7;
    EXPECT_EQ(screens[at_up][24], "/l");
    EXPECT_EQ(screens[at_up + 1][24], "/line 05");
    EXPECT_EQ(screens[at_up + 2][24], "/mark");
    EXPECT_EQ(screens[at_up + 3][24], "/line 05");
    EXPECT_EQ(screens[at_up + 4][24], "/l");
    EXPECT_EQ(screens[at_up + 5][24], "/line 05");
    // The search for mark went to line 30, the one for line 05 to line 50,
    // and this one goes on to line 51.
    EXPECT_EQ(screens.back()[2], "line 051");
}

TEST_F(Search, ANewSizeAtThePromptDrawsTheScreenAndThePromptAnew)
{
    screen_changes_to(30, 100);
    std::vector<TypedKey> keys{key(key_slash)};
    for (const TypedKey& typed : typed_text("ma"))
        keys.push_back(typed);
    keys.push_back(key(key_screen_changed));
    for (const TypedKey& typed : typed_text("rk"))
        keys.push_back(typed);
    keys.push_back(key(key_enter));
    const ViewerRun run = run_viewer_typed(marked_text(), 25, 80, keys);
    const auto& screens = screens_at_keys();
    // At the key after the new size: 27 text rows and the prompt on row 30.
    const std::vector<std::string>& resized = screens[4];
    ASSERT_EQ(resized.size(), 30u);
    EXPECT_EQ(resized[0], header_label + std::string("line 001"));
    EXPECT_EQ(resized[28], "line 027");
    EXPECT_EQ(resized[29], "/ma");
    EXPECT_EQ(screens[5][29], "/mar");
    EXPECT_EQ(run.top_line, 30);
    EXPECT_EQ(run.rows[2], "line 030 mark");
}

TEST_F(Search, ANewSizeInTheKeySummaryDrawsItAnew)
{
    screen_changes_to(40, 100);
    run_viewer(numbered_lines(100), 20, 80, {key_f1, key_screen_changed, key_down});
    const auto& screens = screens_at_keys();
    // On 20 rows the summary takes two pages; on 40 it fits on one.
    EXPECT_NE(screens[1][19], row_text(teskv_message::key_summary_last));
    ASSERT_EQ(screens[2].size(), 40u);
    EXPECT_EQ(screens[2][2], row_text(key_summary_row(0)));
    EXPECT_EQ(screens[2][39], row_text(teskv_message::key_summary_last));
    EXPECT_EQ(screens[3][2], "line 001");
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

// The text is read a step at a time (the first one 64 KiB): a hit in the last
// piece of a step that runs on into a piece of the next is found all the same.
TEST_F(Search, AHitRunningOnIntoAPieceOfTheNextStepIsFound)
{
    const std::string head = "title\n" + numbered_lines(6000);
    const std::size_t first_step_bytes = 64 * 1024;
    // Where the pattern starts in a long line of pieces of 253 bytes, around
    // the last piece before the first step's end.
    for (std::size_t at = first_step_bytes - head.size() - 220; at < first_step_bytes - head.size() - 190; ++at) {
        const std::string text = head + std::string(at, 'a') + "XYZWVU" + std::string(3000, 'a') + "\n" + numbered_lines(30);
        EXPECT_EQ(run_viewer_typed(text, 25, 80, search(key_slash, "XYZWVU")).top_line, static_cast<int>(6002 + at / 253))
            << "at " << at;
    }
}
