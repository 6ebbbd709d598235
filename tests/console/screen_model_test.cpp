// The console's screen model fed as the FMR console is fed.
#include <gtest/gtest.h>

#include <string_view>

#include "console/fmr/screen_model.hpp"

namespace {

// Feeds bytes to one screen model shared by the tests and compares the rows, cells and cursor that
// result. Sequences act when their bytes come through put_model_byte and show as plain text when
// they come through put_model_text_byte; cursor placement and scrolling are called on the model
// directly. The model keeps its state from one test to the next, so a test starts with
// reset_screen_model. Rows and columns count from 1.
ScreenModel model;

void feed(std::string_view bytes)
{
    for (const char byte : bytes)
        put_model_byte(model, static_cast<std::uint8_t>(byte));
}

std::string row(int number)
{
    std::string bytes = screen_row_bytes(model, number);
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole string goes and
    // the row reads as "".
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    return bytes;
}

const ScreenCell& cell(int row_number, int column)
{
    return model.cells[static_cast<std::size_t>(row_number - 1)][static_cast<std::size_t>(column - 1)];
}

struct StreamCase {
    const char* name;
    std::string_view bytes;
    std::vector<std::string> rows;  // rows 1, 2, ... (the rest blank)
    int cursor_row;
    int cursor_column;
};

TEST(ScreenModel, InterpretsTheConsoleStream)
{
    // In "line feed keeps the column", ab leaves the cursor in column 3, the line feed moves it to
    // row 2, and cd fills columns 3 and 4, so it ends in column 5. Literals such as "\xbf" "a" are
    // split because a hex escape would take the a as another digit.
    const StreamCase cases[] = {
        {"clear homes the cursor", "abc\x1b[2Jx", {"x"}, 1, 2},
        {"line feed keeps the column", "ab\ncd", {"ab", "  cd"}, 2, 5},
        {"carriage return goes to column 1", "ab\n\rcd", {"ab", "cd"}, 2, 3},
        {"a pair takes two columns", "\x8a\xbf" "a", {"\x8a\xbf" "a"}, 1, 4},
        {"a lead byte no trail byte follows is one mark", "\x8a" "1", {"?1"}, 1, 3},
        {"controls take one column", "a\x07\tb", {"a??b"}, 1, 5},
        {"unknown sequences are dropped", "a\x1b[5;5Hb\x1b[?1049hc\x1b" "7d", {"abcd"}, 1, 5},
        {"strings are dropped", "a\x1b]0;title\x07" "b\x1b]52;c;QUFB\x1b\\c\x1bP1$r\x1b\\d", {"abcd"}, 1, 5},
        {"a character set choice is dropped", "a\x1b(0b\x1b)Bc\x1b#8d", {"abcd"}, 1, 5},
        {"an overlong sequence is dropped whole", "a\x1b[1;2;3;4;5;6;7;8;9mb", {"ab"}, 1, 3},
        {"a control breaks a sequence off", "a\x1b[3\nb", {"a", " b"}, 2, 3},
        {"the system's own sequences show nothing", "\x1b[?7l\x1b[1v\x1b[36m\x1b[7mA\x1b[37m\x1b[0m\x1b[0v", {"A"}, 1, 2},
    };
    for (const StreamCase& c : cases) {
        reset_screen_model(model, 25, 80);
        feed(c.bytes);
        // The rows a case does not list are compared with "", so output that strays to another row
        // fails too.
        for (std::size_t k = 0; k < 25; ++k)
            EXPECT_EQ(row(static_cast<int>(k) + 1), k < c.rows.size() ? c.rows[k] : "") << c.name << ", row " << k + 1;
        EXPECT_EQ(model.cursor_row, c.cursor_row) << c.name;
        EXPECT_EQ(model.cursor_column, c.cursor_column) << c.name;
    }
}

TEST(ScreenModel, TextBytesNeverActAsControls)
{
    reset_screen_model(model, 25, 80);
    feed("\x1b[?7l");
    locate_model_cursor(model, 5, 1);
    feed("keep");
    locate_model_cursor(model, 1, 1);
    // One byte, one column; the bytes after a control show as text.
    for (const char byte : std::string_view("a\x1b[2Jb\x1b[31mc\x7f\x01\n\r\x8a\xbf\x8a\x1b" "d"))
        put_model_text_byte(model, static_cast<std::uint8_t>(byte));
    // ESC, DEL, 0x01, line feed and carriage return show as one ? each, as does the lead byte that
    // ESC follows. With the pair in columns 17 and 18, the d stands in column 21 and the cursor in
    // 22.
    EXPECT_EQ(row(1), "a?[2Jb?[31mc????\x8a\xbf??d");
    // Had ESC [2J acted as a clear, this row would be blank.
    EXPECT_EQ(row(5), "keep");
    EXPECT_EQ(cell(1, 11).foreground, 0);
    EXPECT_EQ(model.cursor_row, 1);
    EXPECT_EQ(model.cursor_column, 22);
    // The console's own sequences still act between pieces of text.
    feed("\x1b[7m");
    put_model_text_byte(model, 'e');
    EXPECT_TRUE(cell(1, 22).reverse);
}

TEST(ScreenModel, ModesAndAttributes)
{
    reset_screen_model(model, 25, 80);
    feed("\x1b[?7l\x1b[1v\x1b[36m\x1b[7mA\x1b[37m\x1b[0mB");
    EXPECT_FALSE(model.wrap);
    EXPECT_FALSE(model.cursor_visible);
    EXPECT_TRUE(cell(1, 1).reverse);
    EXPECT_EQ(cell(1, 1).foreground, 36);
    EXPECT_FALSE(cell(1, 2).reverse);
    EXPECT_EQ(cell(1, 2).foreground, 0);
    feed("\x1b[?7h\x1b[0v");
    EXPECT_TRUE(model.wrap);
    EXPECT_TRUE(model.cursor_visible);
}

TEST(ScreenModel, LastColumnWithWrapOffAndOn)
{
    reset_screen_model(model, 25, 80);
    feed("\x1b[?7l");
    locate_model_cursor(model, 1, 79);
    // x goes to column 79 and y to 80; with wrap off the cursor stays there, so z replaces y.
    feed("xyz");
    EXPECT_EQ(row(1), std::string(78, ' ') + "xz");
    EXPECT_EQ(row(2), "");
    // A pair that would stand across the edge: its lead byte alone, one blank.
    locate_model_cursor(model, 3, 80);
    feed("\x8a\xbf");
    EXPECT_EQ(cell(3, 80).kind, CellKind::lone);
    feed("\x1b[?7h");
    locate_model_cursor(model, 4, 80);
    feed("uv");
    EXPECT_EQ(row(4), std::string(79, ' ') + "u");
    EXPECT_EQ(row(5), "v");
}

TEST(ScreenModel, OverwritingHalfAPairLeavesTheOtherHalfBlank)
{
    reset_screen_model(model, 25, 80);
    // The pairs stand in columns 1 and 2 and in 3 and 4. Writing z in column 2 blanks column 1,
    // and y in column 3 blanks column 4.
    feed("\x8a\xbf\x8e\x9a");
    locate_model_cursor(model, 1, 2);
    feed("z");
    EXPECT_EQ(row(1), " z\x8e\x9a");
    locate_model_cursor(model, 1, 3);
    feed("y");
    EXPECT_EQ(row(1), " zy");
}

TEST(ScreenModel, ScrollsMoveTheRectangleOnly)
{
    reset_screen_model(model, 6, 10);
    feed("\x1b[?7l");
    for (int k = 1; k <= 6; ++k) {
        locate_model_cursor(model, k, 1);
        feed(std::string(1, static_cast<char>('0' + k)) + "abcdefghi");
    }
    // The rectangle is top, left, bottom, right, both ends included: rows 3 to 5 move to 2 to 4,
    // row 5 becomes blank, and rows 1 and 6 stay.
    scroll_model_region(model, ScrollDirection::up, 1, {2, 1, 5, 10});
    EXPECT_EQ(row(1), "1abcdefghi");
    EXPECT_EQ(row(2), "3abcdefghi");
    EXPECT_EQ(row(4), "5abcdefghi");
    EXPECT_EQ(row(5), "");
    EXPECT_EQ(row(6), "6abcdefghi");
    scroll_model_region(model, ScrollDirection::down, 1, {2, 1, 5, 10});
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), "3abcdefghi");
    // The move left drops "3a" and blanks columns 9 and 10, so the move right that follows loses
    // no character.
    scroll_model_region(model, ScrollDirection::left, 2, {3, 1, 3, 10});
    EXPECT_EQ(row(3), "bcdefghi");
    scroll_model_region(model, ScrollDirection::right, 2, {3, 1, 3, 10});
    EXPECT_EQ(row(3), "  bcdefghi");
}

TEST(ScreenModel, AScrollThatCutsAPairLeavesABlank)
{
    reset_screen_model(model, 3, 10);
    feed("a\x8a\xbf" "bc\x8e\x9a" "d");
    // 漢 stands in columns 2 and 3, 字 in 6 and 7.
    scroll_model_region(model, ScrollDirection::left, 2, {1, 1, 1, 10});
    EXPECT_EQ(row(1), " bc\x8e\x9a" "d");
    scroll_model_region(model, ScrollDirection::right, 2, {1, 1, 1, 6});
    // 字 now stands in columns 4 and 5; moving columns 1 to 6 right by 2 takes
    // its first half to column 6, without the second.
    EXPECT_EQ(row(1), "   bc");
    // A lone half reads as a blank in the row, so only its kind tells it from an ordinary one.
    EXPECT_EQ(cell(1, 6).kind, CellKind::lone);
}

}  // namespace

namespace {

TEST(ScreenModel, AModelMadeLargerAgainHoldsNothingOfBefore)
{
    reset_screen_model(model, 10, 40);
    for (int r = 1; r <= 10; ++r) {
        locate_model_cursor(model, r, 1);
        feed(std::string(40, 'x'));
    }
    // Rows 6 to 10 and columns 21 to 40 lie outside this smaller size, so an x left there would
    // come back with the next reset.
    reset_screen_model(model, 5, 20);
    reset_screen_model(model, 10, 40);
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(row(r), "") << r;
        for (int column = 1; column <= 40; ++column)
            EXPECT_FALSE(cell(r, column).drawn) << r << "," << column;
    }
    // A clear, too, leaves nothing of before in the rows and columns in use.
    feed("\x1b[3;1Hyyy\x1b[2J");
    EXPECT_EQ(row(3), "");
}

TEST(ScreenModel, ALargerTerminalIsClipped)
{
    reset_screen_model(model, 300, 400);
    EXPECT_EQ(model.rows, screen_rows_capacity);
    EXPECT_EQ(model.columns, 253);
    feed("\x1b[?7l");
    // The position is clipped like the size, to row 255 and column 253, where y then replaces x.
    locate_model_cursor(model, 300, 400);
    feed("xy");
    EXPECT_EQ(row(255), std::string(252, ' ') + "y");
}

}  // namespace
