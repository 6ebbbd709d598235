// The renderer: what reaches the terminal from the screen model.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "console/terminal/line_drawing.hpp"
#include "console/terminal/screen_renderer.hpp"
#include "console/terminal/straight_output.hpp"

namespace {

// Draws into a screen model and checks the bytes the renderer produces for the terminal. The
// renderer compares the model with its own picture of the terminal, renderer.shown, and appends
// the differences to renderer.output, so a result depends on what was rendered before. SetUp
// therefore resets both globals, and the table tests call it again for a fresh start in each case.
// Settings such as ambiguous_columns are changed after SetUp and before rendering. Two tests go
// without the model: one writes parsed bytes straight out, the other looks at environment
// variables.
ScreenModel model;
TerminalRenderer renderer;

void feed(std::string_view bytes)
{
    for (const char byte : bytes)
        put_model_byte(model, static_cast<std::uint8_t>(byte));
}

// Overwrites from column 1 and leaves the rest of the row alone: "sane" written over "same text"
// gives "sane text".
void write_row(int row, std::string_view bytes)
{
    locate_model_cursor(model, row, 1);
    feed(bytes);
}

std::string render()
{
    // Only the output is emptied. The picture of the terminal stays, which is why a second call
    // with no change in the model returns "".
    renderer.output.clear();
    render_changes(renderer, model);
    return renderer.output;
}

// Every ESC starts one of the renderer's own CSI sequences (or ESC 7 / ESC 8,
// ESC ( 0 / ESC ( B);
// every other byte belongs to a printable UTF-8 character.
testing::AssertionResult only_own_controls(std::string_view out)
{
    std::size_t at = 0;
    while (at < out.size()) {
        const auto byte = static_cast<unsigned char>(out[at]);
        if (byte == 0x1B) {
            if (at + 1 < out.size() && (out[at + 1] == '7' || out[at + 1] == '8')) {
                at += 2;
                continue;
            }
            // The line-drawing set and the terminal's own.
            if (out.substr(at, 3) == "\x1b(0" || out.substr(at, 3) == "\x1b(B") {
                at += 3;
                continue;
            }
            if (at + 1 >= out.size() || out[at + 1] != '[')
                return testing::AssertionFailure() << "ESC without [ at " << at;
            std::size_t end = at + 2;
            // Parameter bytes are 0x30 to 0x3F, that is digits, semicolon and ? among others. In
            // ESC [3;24r the loop stops at r, which is in the list below; ESC [6n stops at n,
            // which is not, and fails.
            while (end < out.size() && out[end] >= 0x30 && out[end] <= 0x3F)
                ++end;
            if (end >= out.size() || std::string_view("HmJrSTlhKCP@b").find(out[end]) == std::string_view::npos)
                return testing::AssertionFailure() << "foreign sequence at " << at;
            at = end + 1;
            continue;
        }
        // Carriage return and line feed are the renderer's own moves to a row's start.
        if (out[at] == '\r' || out[at] == '\n') {
            ++at;
            continue;
        }
        std::mbstate_t state{};
        wchar_t character = 0;
        // An invalid or incomplete character gives (size_t)-1 or -2, both larger than the bytes
        // left, and a zero byte gives 0. This needs the UTF-8 locale that SetUp chooses.
        const std::size_t length = std::mbrtowc(&character, out.data() + at, out.size() - at, &state);
        if (length == 0 || length > out.size() - at)
            return testing::AssertionFailure() << "not UTF-8 at " << at;
        // The check is on the decoded character because the bytes C2 9B are valid UTF-8 and yet
        // stand for U+009B, a one-character CSI.
        if (character < 0x20 || (character >= 0x7F && character <= 0x9F))
            return testing::AssertionFailure() << "control " << static_cast<int>(character) << " at " << at;
        at += length;
    }
    return testing::AssertionSuccess();
}

class Renderer : public testing::Test {
protected:
    void SetUp() override
    {
        std::setlocale(LC_ALL, "C.UTF-8");
        reset_screen_model(model, 25, 80);
        // Starting comes before the settings below, so that these hold whatever the start chose.
        start_renderer(renderer, 25, 80, TerminalEncoding::utf8);
        renderer.ambiguous_columns = 1;
        renderer.repeats_ascii = false;
        renderer.repeats_others = false;
        // With wrap off, a text of 80 characters fills its row without moving on to the next.
        feed("\x1b[?7l\x1b[1v");
    }
};

TEST_F(Renderer, TextBytesNeverReachTheTerminalAsControls)
{
    write_row(1, "\x1b]52;c;QUFBQQ==\x07<osc52 \x1b]0;title\x1b\\<title \x9b" "31m<csi \x07\x08\x0e\x0f\x7f<c0");
    write_row(2, "\x1b(0\x1b[?1049h\x1b[6n\x1b" "c\x1b[31m<sgr \x85\x40 \x90 \xfd\xfe\xff\x80\xa0 end");
    // The literal has 11 bytes; the length 12 takes in its closing zero byte, so that a NUL goes
    // through the model as well.
    write_row(3, std::string("\x8a\xbf\x8e\x9a\xb1\xb2 \x84\x9f\x84\xa0", 12));
    const std::string out = render();
    EXPECT_TRUE(only_own_controls(out));
    for (const TerminalEncoding encoding : {TerminalEncoding::utf8, TerminalEncoding::ascii}) {
        start_renderer(renderer, 25, 80, encoding);
        // The row is written after this call because cells count as drawn only once they are
        // written again.
        forget_drawn_cells(model);
        write_row(1, "\x1b]0;x\x07\x9b\x07\x8a\xbf\xb1");
        EXPECT_TRUE(only_own_controls(render()));
    }
}

// What a one-line move of the text rows (3 to 24) sends, with the uncovered
// row drawn anew.
std::string line_move(ScrollDirection direction, int uncovered_row)
{
    const ScreenRectangle text_rows{3, 1, 24, 80};
    // The model and the renderer must be given the same move. The renderer then shifts its picture
    // as the model shifted its cells, and render_changes finds only the uncovered row different.
    scroll_model_region(model, direction, 1, text_rows);
    renderer.output.clear();
    render_scroll(renderer, direction, 1, text_rows);
    write_row(uncovered_row, std::string(80, 'z'));
    render_changes(renderer, model);
    return renderer.output;
}

TEST_F(Renderer, AOneLineScrollSendsAboutOneRow)
{
    // Neighbouring rows get different letters, D in row 3 up to Y in row 24, so a move that was
    // redrawn instead of scrolled would resend all the rows and break the size limit.
    for (int row = 3; row <= 24; ++row)
        write_row(row, std::string(78, static_cast<char>('A' + row)) + "\x8a\xbf");
    const std::size_t full = render().size();
    EXPECT_GT(full, 22u * 80u);
    // Line down: the rectangle moves up and the new bottom row is drawn.
    std::string out = line_move(ScrollDirection::up, 24);
    // 80 bytes are for the new row. Of the other 40, setting the region, scrolling and releasing
    // the region take 7 + 4 + 3 = 14, which leaves 26 for placing the cursor and the like.
    EXPECT_LE(out.size(), 80u + 40u) << out;
    EXPECT_NE(out.find("\x1b[3;24r\x1b[1S\x1b[r"), std::string::npos);
    // Line up: the same the other way.
    out = line_move(ScrollDirection::down, 3);
    EXPECT_LE(out.size(), 80u + 40u) << out;
    EXPECT_NE(out.find("\x1b[3;24r\x1b[1T\x1b[r"), std::string::npos);
}

TEST_F(Renderer, UnchangedCellsAreNotSentAgain)
{
    write_row(3, "same text");
    render();
    write_row(3, "same text");
    EXPECT_EQ(render(), "");
    // Only the third letter differs, m against n, so one placement at column 3 and one byte are
    // enough.
    write_row(3, "sane");
    EXPECT_EQ(render(), "\x1b[3;3Hn");
}

TEST_F(Renderer, AfterAChildOnlyWhatIsDrawnIsSent)
{
    write_row(1, "header before");
    write_row(3, "text before");
    render();
    forget_terminal_picture(renderer);
    // The header is still in the model but no longer counts as drawn, so it is not sent. The text
    // is sent although it is the same as before, because the terminal's picture was forgotten too.
    forget_drawn_cells(model);
    write_row(3, "text before");
    const std::string out = render();
    EXPECT_NE(out.find("text before"), std::string::npos);
    EXPECT_EQ(out.find("header"), std::string::npos);
    EXPECT_NE(out.find("\x1b[?7l"), std::string::npos);
}

// The characters the terminal got, its own sequences left out.
std::string characters_sent(std::string_view out)
{
    std::string text;
    for (std::size_t at = 0; at < out.size(); ++at) {
        if (out[at] != '\x1b') {
            text.push_back(out[at]);
            continue;
        }
        ++at;
        if (at < out.size() && out[at] == '[')
            while (at + 1 < out.size() && (out[at + 1] < 0x40 || out[at + 1] > 0x7E))
                ++at;
        // For a CSI sequence the loop above stops just before the final byte. This step lands on
        // it, and the step of the for loop goes past it. ESC ( 0 is passed over by the same two
        // steps, as three bytes.
        ++at;
    }
    return text;
}

TEST_F(Renderer, RuledLinesJoinAcrossTheirSecondColumn)
{
    struct RuledCase {
        const char* name;
        std::string_view sjis;
        int ambiguous_columns;
        std::string_view sent;
    };
    // These characters take two columns in the model but one on a terminal with ambiguous_columns
    // 1, so the second column has to be filled: with a line of the right arm's weight where there
    // is one, else with a blank. ┌ becomes "┌─", ┝ becomes "┝━" and ┐ becomes "┐ ".
    const RuledCase cases[] = {
        {"thin lines joining right", "\x84\xa1\x84\x9f\x84\xa6\x84\xa2", 1, "┌───┬─┐ "},
        {"thick lines joining right", "\x84\xac\x84\xaa\x84\xb1\x84\xad", 1, "┏━━━┳━┓ "},
        {"mixed joints", "\x84\xa5\x84\xba\x84\xb5\x84\xb9\x84\xa4\x84\xaf", 1, "├─┝━┠─┿━└─┗━"},
        {"other ambiguous characters keep their blank", "\x84\xa0\x81\x9b\x83\xbf", 1, "│ ○ α "},
        {"a terminal that draws them wide gets them as they are", "\x84\xa1\x84\x9f\x84\xa0\x81\x9b", 2, "┌─│○"},
    };
    for (const RuledCase& c : cases) {
        SetUp();
        renderer.ambiguous_columns = c.ambiguous_columns;
        write_row(1, c.sjis);
        // The x shows that the next character lands directly behind the lines, without a new
        // placement.
        feed("x");
        const std::string out = render();
        EXPECT_EQ(characters_sent(out), std::string(c.sent) + "x") << c.name;
        // The cursor is known behind them: nothing is placed between them.
        EXPECT_EQ(out.find("\x1b[1;", out.find("\x1b[1;1H") + 1), std::string::npos) << c.name << ": " << out;
    }
}

TEST_F(Renderer, ARunOfOneCharacterIsRepeatedByTheTerminalWhereItCan)
{
    struct RepeatCase {
        const char* name;
        bool ascii;
        bool others;
        std::string_view expected;  // in what is sent
    };
    // Forty hyphens become one hyphen and a repeat of 39. The run ccc stays written out: ESC [2b
    // would take four bytes to save two. The ruled line is seven ─ long, since the corner adds one
    // to the six of the three pairs, so it goes as one and a repeat of 6.
    const RepeatCase cases[] = {
        {"ASCII alone, as tmux repeats", true, false, "-\x1b[39babccc┌───────"},
        {"every character, as xterm repeats", true, true, "-\x1b[39babccc┌─\x1b[6b"},
        {"none", false, false, "----------------------------------------abccc┌───────"},
    };
    for (const RepeatCase& c : cases) {
        SetUp();
        renderer.repeats_ascii = c.ascii;
        renderer.repeats_others = c.others;
        write_row(1, std::string(40, '-') + "abccc\x84\xa1\x84\x9f\x84\x9f\x84\x9f");
        const std::string out = render();
        // 40 hyphens, 5 letters and 4 pairs of two bytes make the 53 bytes compared.
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.name << ": " << out;
        // The screen reads the same whichever way it was sent.
        EXPECT_EQ(screen_row_bytes(renderer.shown, 1).substr(0, 53), screen_row_bytes(model, 1).substr(0, 53)) << c.name;
    }
}

TEST_F(Renderer, ThinRuledLinesGoInTheLineDrawingSetWhereTheTerminalHasIt)
{
    struct LineDrawingCase {
        const char* name;
        std::string_view sjis;
        int ambiguous_columns;
        bool line_drawing;
        bool repeats;
        std::string_view expected;  // in what is sent
    };
    // In the set l, q, w, x and k draw ┌, ─, ┬, │ and ┐. Blanks are the same in both sets and
    // cause no switch, but the letter x must wait for ESC ( B, or it would appear as │. In the
    // repeated case the corner's ─ and four pairs make nine q, sent as one and a repeat of 8.
    const LineDrawingCase cases[] = {
        {"thin lines, a byte a column", "\x84\xa1\x84\x9f\x84\xa6\x84\xa0 \x84\xa2x", 1, true, false,
         "\x1b(0lqqqwqx  k \x1b(Bx"},
        {"thick lines stay as they are", "\x84\xac\x84\xaa\x84\xad", 1, true, false, "┏━━━┓ "},
        {"mixed joints switch to and fro", "\x84\xa5\x84\xba\x84\xa4", 1, true, false, "\x1b(0tq\x1b(B┝━\x1b(0mq\x1b(B"},
        {"repeated in the set", "\x84\xa1\x84\x9f\x84\x9f\x84\x9f\x84\x9f\x84\xa2x", 1, true, true,
         "\x1b(0lq\x1b[8bk \x1b(Bx"},
        {"drawn wide, as they are", "\x84\xa1\x84\x9f", 2, true, false, "┌─"},
        {"a terminal without the set", "\x84\xa1\x84\x9f", 1, false, false, "┌───"},
    };
    for (const LineDrawingCase& c : cases) {
        SetUp();
        renderer.ambiguous_columns = c.ambiguous_columns;
        renderer.line_drawing = c.line_drawing;
        renderer.repeats_ascii = c.repeats;
        write_row(1, c.sjis);
        const std::string out = render();
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.name << ": " << out;
        EXPECT_TRUE(only_own_controls(out)) << c.name;
        // The text after the update is in the terminal's own set again.
        const std::size_t on = out.rfind("\x1b(0");
        const std::size_t off = out.rfind("\x1b(B");
        EXPECT_TRUE(on == std::string::npos || (off != std::string::npos && off > on)) << c.name;
        // The picture keeps the text's own characters, not the letters sent for them; otherwise
        // the next update would find differences where there are none.
        EXPECT_EQ(screen_row_bytes(renderer.shown, 1), screen_row_bytes(model, 1)) << c.name;
    }
}

TEST(LineDrawingTerminals, KnownByWhatTheyPutInTheEnvironment)
{
    struct TerminalCase {
        const char* name;
        std::vector<std::pair<const char*, const char*>> environment;
        bool draws;
    };
    const TerminalCase cases[] = {
        {"tmux", {{"TMUX", "/tmp/tmux-0/default,1,0"}}, true},
        {"xterm", {{"XTERM_VERSION", "XTerm(379)"}}, true},
        {"VTE", {{"VTE_VERSION", "7200"}}, true},
        {"none of them, as over ssh", {}, false},
        {"an empty value", {{"TMUX", ""}}, false},
        {"GNU screen inside tmux", {{"TMUX", "/tmp/tmux-0/default,1,0"}, {"STY", "1.pts-0.host"}}, false},
    };
    for (const TerminalCase& c : cases) {
        // The terminal the tests run in may have set these itself, and a case names only the
        // variables it needs, so all four are removed first.
        for (const char* name : {"TMUX", "XTERM_VERSION", "VTE_VERSION", "STY"})
            unsetenv(name);
        // STY outweighs TMUX in the last case, and an empty TMUX counts as not set.
        for (const auto& [name, value] : c.environment)
            setenv(name, value, 1);
        EXPECT_EQ(terminal_draws_line_drawing(), c.draws) << c.name;
    }
    for (const char* name : {"TMUX", "XTERM_VERSION", "VTE_VERSION", "STY"})
        unsetenv(name);
}

TEST_F(Renderer, EveryDoubleByteCharacterTakesTwoColumns)
{
    // 漢 is wide everywhere: written as it is.
    write_row(2, "\x8a\xbf" "x");
    std::string out = render();
    // The x directly behind 漢 shows that the character was counted as two columns and needed no
    // filling blank.
    EXPECT_NE(out.find("\x1b[2H\xe6\xbc\xa2x"), std::string::npos) << out;
    // A pair that does not decode shows as the geta mark; a lead byte no
    // trail byte follows as the placeholder.
    write_row(3, "\x85\x40" "x\x8a");
    out = render();
    EXPECT_NE(out.find("\xe3\x80\x93x?"), std::string::npos) << out;
}

TEST_F(Renderer, CuttingAWideCharacterRedrawsItsOtherHalf)
{
    write_row(3, "\x8a\xbf\x8a\xbf");
    // This puts both wide characters into the renderer's picture, so the next update has to deal
    // with halves the terminal already shows.
    render();
    locate_model_cursor(model, 3, 2);
    feed("ab");
    // Columns 1 and 4 are lone halves now: blanks, and the terminal is told so.
    const std::string out = render();
    EXPECT_NE(out.find("ab"), std::string::npos);
    EXPECT_EQ(screen_row_bytes(renderer.shown, 3).substr(0, 4), " ab ");
}

TEST_F(Renderer, WrittenStraightAsAPlainConsole)
{
    // One parser takes all the bytes, since a sequence is spread over several calls and its state
    // has to last between them.
    SequenceParser parser;
    renderer.output.clear();
    for (const char byte : std::string_view("\x1b[2J\x8a\xbf\x07\n\r\x1b]0;t\x07" "a"))
        render_straight(renderer, feed_console_byte(parser, static_cast<std::uint8_t>(byte)));
    // The clear goes out as a move home and an erase, the bell as ?, and the title string as
    // nothing.
    EXPECT_EQ(renderer.output, "\x1b[H\x1b[2J\xe6\xbc\xa2?\n\ra");
    // Modes and attributes are sent only while the screen is held, so written
    // straight they come from a text (a document name) and change nothing.
    renderer.output.clear();
    for (const char byte : std::string_view("\x1b[?7l\x1b[1v\x1b[31mb\x1b[0v\x1b[?7h\x1b[0m"))
        render_straight(renderer, feed_console_byte(parser, static_cast<std::uint8_t>(byte)));
    EXPECT_EQ(renderer.output, "b");
}

}  // namespace
