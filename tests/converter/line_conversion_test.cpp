/*
 * Checks the conversion of one record, two bytes a cell, into Shift-JIS text and into UTF-8 text.
 * Tables of single cases fix the rules for each kind of cell, for blanks, shifts and external
 * characters. Exhaustive and pseudo-random lines then compare results with each other: eight cells
 * in a row against one alone, and the UTF-8 form against the decoded Shift-JIS form. The
 * conversion depends on the globals run_settings and external_chars; tests that call the _into
 * functions directly call take_external_chars first.
 */
#include "converter/line_conversion.hpp"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/external_chars.hpp"
#include "converter/run_settings.hpp"
#include "text/utf8_of_sjis.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Names for the two switches, so that a row of the table cannot mix them up; they turn into plain
// bool when handed to converted.
enum Marks : bool { no_marks = false, marks = true };
enum Trim : bool { keep_blanks = false, trim = true };

struct LineCase {
    const char* what;
    Bytes cells;
    Bytes attributes;  // one a cell, at byte 2k; none: all zero
    Marks voiced_marks;
    Trim trimming;
    Bytes expected;
};

// Sets the global switches for this call and leaves them so until the next call or TearDown. Takes
// at most one attribute for each cell; more would be written past the end of the attribute bytes.
std::string converted(const Bytes& cells, const Bytes& cell_attributes, bool voiced_marks, bool trimming)
{
    run_settings.write_voiced_marks = voiced_marks;
    run_settings.trim_trailing_blanks = trimming;
    Bytes attributes(cells.size(), 0);
    // An attribute record has two bytes for each cell, of which the first carries the attribute:
    // that of cell 2 goes to byte 4.
    for (std::size_t cell = 0; cell < cell_attributes.size(); ++cell)
        attributes[2 * cell] = cell_attributes[cell];
    // Copied into a string of its own, so the second conversion below cannot change it.
    const std::string line(convert_line_record(cells.data(), attributes.data(), cells.size()));
    // A line without an attribute record comes out as one with an all-zero record.
    if (cell_attributes.empty()) {
        EXPECT_EQ(std::string(convert_line_record(cells.data(), nullptr, cells.size())), line);
    }
    return line;
}

std::string text(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

std::string line_of_text(const std::string& piece, int times)
{
    std::string line;
    for (int n = 0; n < times; ++n)
        line += piece;
    return line;
}

class LineConversion : public testing::Test {
protected:
    // The tables and switches outlive a test, so what one sets is put back for the next.
    void TearDown() override
    {
        external_chars = {};
        run_settings.write_voiced_marks = true;
        run_settings.trim_trailing_blanks = true;
    }
};

// The top bits tell the kinds of cell apart. Without one in the second byte the cell is a
// full-width character; with one it is two half-width characters, in the kana form if the first
// byte has it too and in the plain form if not. So 0x41 0xC2 is "AB", the second byte being read
// without its top bit.
TEST_F(LineConversion, TurnsCellsIntoShiftJisBytes)
{
    // A shift turns a kana pair into a plain one by taking 0x80 off the first byte: 0xC1 0x81
    // becomes "A0". A first byte without that bit is invalid and gives a blank in a pair, or the
    // geta mark in a full-width cell. A zero in a half-width pair ends the line, whereas a
    // full-width 0x00 0x00 is a geta mark.
    const std::vector<LineCase> cases{
        {"digits from the kana form", {0xB1, 0xB2}, {}, marks, trim, {0x31, 0x32}},
        {"JIS code", {0x30, 0x21}, {}, marks, trim, {0x88, 0x9F}},
        {"top bit of the row ignored", {0xB0, 0x21}, {}, marks, trim, {0x88, 0x9F}},
        {"row 0x74 is JIS", {0x74, 0x21}, {}, marks, trim, {0xEA, 0x9F}},
        {"full-width spaces trimmed", {0x21, 0x21, 0x21, 0x21}, {}, marks, trim, {}},
        {"full-width spaces kept", {0x21, 0x21, 0x21, 0x21}, {}, marks, keep_blanks, {0x81, 0x40, 0x81, 0x40}},
        {"blanks inside a line stay", {0x21, 0x21, 0x30, 0x21}, {}, marks, trim, {0x81, 0x40, 0x88, 0x9F}},
        {"all-zero cell is a significant geta", {0x00, 0x00}, {}, marks, trim, {0x81, 0xAC}},
        {"cell byte 0x20", {0x21, 0x20}, {}, marks, trim, {0x81, 0xAC}},
        {"cell byte 0x7F", {0x21, 0x7F}, {}, marks, trim, {0x81, 0xAC}},
        {"row 0x75", {0x75, 0x21}, {}, marks, trim, {0x81, 0xAC}},
        {"row 0x7E", {0x7E, 0x21}, {}, marks, trim, {0x81, 0xAC}},
        {"row 0x20", {0x20, 0x21}, {}, marks, trim, {0x81, 0xAC}},
        {"row 0xF5 reads as 0x75", {0xF5, 0x21}, {}, marks, trim, {0x81, 0xAC}},
        {"ruled lines",
         {0x7F, 0x7A, 0x7F, 0x7B, 0x7F, 0x7C, 0x7F, 0x7D, 0x7F, 0x7E, 0x7F, 0x30, 0x7F, 0x21, 0x7F, 0x79},
         {},
         marks,
         trim,
         {0x84, 0x9F, 0x84, 0xA1, 0x84, 0xA2, 0x84, 0xA4, 0x84, 0xA3, 0x84, 0xA0, 0x84, 0xA0, 0x84, 0xA0}},
        {"voiced kana with marks", {0xE6, 0xFA}, {}, marks, trim, {0xB6, 0xDE, 0xCA, 0xDE}},
        {"voiced kana without marks", {0xE6, 0xFA}, {}, no_marks, trim, {0xB6, 0xCA}},
        {"semi-voiced kana and a space at the end", {0xF5, 0xA0}, {}, marks, trim, {0xCA, 0xDF, 0x20}},
        {"both kana marked", {0xF9, 0xFE}, {}, marks, trim, {0xCE, 0xDF, 0xCE, 0xDE}},
        {"both kana marked, without marks", {0xF9, 0xFE}, {}, no_marks, trim, {0xCE, 0xCE}},
        {"the second kana marked", {0xB1, 0xE6}, {}, marks, trim, {0x31, 0xB6, 0xDE}},
        {"one kana marked, without marks", {0xE6, 0xB1}, {}, no_marks, trim, {0xB6, 0x31}},
        {"semi-voiced kana and a space, without marks", {0xF5, 0xA0}, {}, no_marks, trim, {0xCA, 0x20}},
        {"pairs of marked kana in a row",
         {0xE6, 0xFA, 0xB1, 0xF5, 0xF9, 0xFE, 0xE6, 0xFA},
         {},
         marks,
         trim,
         {0xB6, 0xDE, 0xCA, 0xDE, 0x31, 0xCA, 0xDF, 0xCE, 0xDF, 0xCE, 0xDE, 0xB6, 0xDE, 0xCA, 0xDE}},
        {"kana form 0x80-0x9F", {0x80, 0x9F}, {}, marks, trim, {0xA0, 0xBF}},
        {"kana form kept", {0xC0, 0xDE, 0xE0, 0xE5}, {}, marks, trim, {0xC0, 0xDE, 0xE0, 0xE5}},
        {"kana form 0xDF is a space", {0xDF, 0xDF}, {}, marks, keep_blanks, {0x20, 0x20}},
        {"plain form letters", {0x41, 0xC2}, {}, marks, trim, {0x41, 0x42}},
        {"plain form 0x5F is a space", {0x41, 0xDF}, {}, marks, trim, {0x41, 0x20}},
        {"plain form digits", {0x11, 0x9F, 0x01, 0x8F}, {}, marks, trim, {0x30, 0x3E, 0x30, 0x3E}},
        {"plain form spaces trimmed", {0x5F, 0xFE, 0x10, 0x90, 0x7E, 0xFF}, {}, marks, trim, {}},
        {"plain form spaces kept", {0x5F, 0xFE, 0x7F, 0xDF}, {}, marks, keep_blanks, {0x20, 0x20, 0x20, 0x20}},
        {"plain form kept", {0x60, 0xFD, 0x20, 0xDE}, {}, marks, trim, {0x60, 0x7D, 0x20, 0x5E}},
        {"shifted kana pair", {0xC1, 0x81}, {0x80}, marks, trim, {0x41, 0x30}},
        {"shifted pair with an invalid first byte", {0x41, 0x81}, {0x80}, marks, trim, {0x20, 0x30}},
        {"shifted full-width cell with an invalid first byte", {0x30, 0x21}, {0x80}, marks, trim, {0x81, 0xAC}},
        {"every shift attribute",
         {0xC1, 0xC1, 0xC1, 0xC1, 0xC1, 0xC1, 0xC1, 0xC1, 0xC1, 0xC1},
         {0x08, 0x0C, 0x20, 0x80, 0xA0},
         marks,
         trim,
         {0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41}},
        {"other attributes shift nothing", {0xC1, 0xC1, 0xC1, 0xC1}, {0x40, 0x81}, marks, trim, {0xC1, 0xC1, 0xC1, 0xC1}},
        {"geta from the kana form 0xFF", {0xFF, 0xB1}, {}, marks, trim, {0x81, 0xAC}},
        {"geta without mark bytes", {0xFF, 0xE6}, {}, marks, trim, {0x81, 0xAC}},
        {"a zero pair ends the line", {0x41, 0xC2, 0x00, 0x80, 0x41, 0xC2}, {}, marks, trim, {0x41, 0x42}},
        {"a zero byte ends the line", {0x41, 0xC2, 0x00, 0xC1, 0x41, 0xC2}, {}, marks, trim, {0x41, 0x42}},
        {"blanks of each kind trimmed", {0xB1, 0xA0, 0xA0, 0xA0, 0x21, 0x21}, {}, marks, trim, {0x31, 0x20}},
        {"blanks of each kind kept",
         {0xB1, 0xA0, 0xA0, 0xA0, 0x21, 0x21},
         {},
         marks,
         keep_blanks,
         {0x31, 0x20, 0x20, 0x20, 0x81, 0x40}},
        {"no cells", {}, {}, marks, trim, {}},
    };
    // Trimming takes whole blank cells off the end. In 0xB1 0xA0, 0xA0 0xA0, 0x21 0x21 the last
    // two go, but the blank in the first cell stays, because its other half is a digit.
    for (const LineCase& c : cases)
        EXPECT_EQ(converted(c.cells, c.attributes, c.voiced_marks, c.trimming), text(c.expected)) << c.what;
}

TEST_F(LineConversion, LeavesTheSecondAttributeByteOfACellUnused)
{
    const Bytes cells{0xC1, 0x81};
    const Bytes attributes{0x00, 0x80};
    run_settings.trim_trailing_blanks = true;
    // Read as an attribute, 0x80 would shift the pair to "A0"; unshifted, it stays kana, and 0x81
    // moves up by 0x20 to 0xA1.
    EXPECT_EQ(std::string(convert_line_record(cells.data(), attributes.data(), 2)), text({0xC1, 0xA1}));
}

TEST_F(LineConversion, LooksUpExternalCharacters)
{
    // Group and entry follow from the cell: the row less 0x28 and the second byte less 0x20. Group
    // 7, entry 94 is reached by 0x2F 0x7E, or by 0xAF 0x7E, since the row's top bit does not
    // count.
    auto set = [](int group, int entry, std::uint16_t kind, std::uint16_t first, std::uint16_t second) {
        external_chars.ext_char_kind[group][entry] = kind;
        external_chars.ext_char_first[group][entry] = first;
        external_chars.ext_char_second[group][entry] = second;
    };
    set(0, 1, ext_kind_jis, 0x30, 0x21);
    set(7, 94, ext_kind_raw, 0x41, 0x42);
    set(3, 5, ext_kind_raw, 0x20, 0x20);
    set(3, 6, ext_kind_raw, 0x00, 0x00);
    set(3, 7, ext_kind_jis, 0x2F, 0x25);
    set(3, 8, 0x0001, 0x43, 0x44);  // any kind but 0 gives the bytes themselves

    EXPECT_EQ(converted({0x28, 0x21}, {}, true, true), text({0x88, 0x9F}));
    EXPECT_EQ(converted({0xAF, 0x7E}, {}, true, true), text({0x41, 0x42}));
    // The raw blanks of 0x2B 0x25 come next, then the zero pair of 0x2B 0x26 ends the line. The
    // blanks are now last and are trimmed, and 0x2B 0x27 has no part in the result.
    EXPECT_EQ(converted({0x41, 0xC2, 0x2B, 0x25, 0x2B, 0x26, 0x2B, 0x27}, {}, true, true), text({0x41, 0x42}));
    // With a character behind them the raw blanks stay. JIS 0x2F25 is Shift-JIS 0x88 0x44.
    EXPECT_EQ(converted({0x2B, 0x25, 0x2B, 0x27}, {}, true, false), text({0x20, 0x20, 0x88, 0x44}));
    EXPECT_EQ(converted({0x2B, 0x28}, {}, true, true), text({0x43, 0x44}));
    // A shifted cell's row is read without its top bit; without one it is invalid.
    EXPECT_EQ(converted({0x41, 0xC2, 0xAF, 0x7E}, {0x00, 0x80}, true, true), text({0x41, 0x42, 0x41, 0x42}));
    EXPECT_EQ(converted({0x2F, 0x7E}, {0x80}, true, true), text({0x81, 0xAC}));
    // A raw pair of zero bytes is written too, and ends the line there.
    EXPECT_EQ(converted({0x41, 0xC2, 0x2B, 0x26, 0x41, 0xC2}, {}, true, false), text({0x41, 0x42}));
    // Before the definition file is read every entry is JIS code 0x0000.
    external_chars = {};
    // Code 0x0000 goes through the arithmetic like any other code and comes out as these two
    // bytes, not as a geta mark.
    EXPECT_EQ(converted({0x2F, 0x7E}, {}, true, true), text({0xB0, 0x7D}));
}

TEST_F(LineConversion, MixesEveryKindOfCellInOneLine)
{
    external_chars.ext_char_kind[0][1] = ext_kind_raw;
    external_chars.ext_char_first[0][1] = 0x58;
    external_chars.ext_char_second[0][1] = 0x59;
    // Kana with two marks, an external character, a shifted pair, a marked and a
    // plain kana, a letter pair, a full-width space.
    const Bytes cells{0xE6, 0xFA, 0x28, 0x21, 0xC1, 0x81, 0xE6, 0xB1, 0x41, 0xC2, 0x21, 0x21};
    const Bytes attributes{0x00, 0x00, 0x80, 0x00, 0x00, 0x00};
    // The third attribute shifts 0xC1 0x81 to "A0"; the zero ones leave their cells alone.
    // Untrimmed, the full-width space at the end stays.
    EXPECT_EQ(converted(cells, attributes, true, false),
              text({0xB6, 0xDE, 0xCA, 0xDE, 0x58, 0x59, 0x41, 0x30, 0xB6, 0xDE, 0x31, 0x41, 0x42, 0x81, 0x40}));
    // Without voiced marks each 0xDE is missing, and trimming removes the last cell.
    EXPECT_EQ(converted(cells, attributes, false, true), text({0xB6, 0xCA, 0x58, 0x59, 0x41, 0x30, 0xB6, 0x31, 0x41, 0x42}));
}

TEST_F(LineConversion, TellsWhenALineHoldsALineFeed)
{
    external_chars.ext_char_kind[0][1] = ext_kind_raw;
    external_chars.ext_char_first[0][1] = 0x41;
    external_chars.ext_char_second[0][1] = '\n';
    // Called after the table has been filled and before the conversion, which is given its room
    // directly here.
    take_external_chars();
    std::array<char, line_text_room_bytes> room{};
    const Bytes with_line_feed{0x41, 0xC2, 0x28, 0x21};
    const ConvertedLine line = convert_line_record_into(with_line_feed.data(), nullptr, with_line_feed.size(), room);
    EXPECT_EQ(std::string(line.text), "ABA\n");
    EXPECT_TRUE(line.holds_line_feed);
    // Entry 2 was not set, so its cell gives no line feed; the flag depends on the line's cells,
    // not on what the table holds.
    const Bytes without{0x41, 0xC2, 0x28, 0x22};
    EXPECT_FALSE(convert_line_record_into(without.data(), nullptr, without.size(), room).holds_line_feed);
}

// Eight cells in a row may be converted side by side: every full-width cell, of
// any row, comes out eight times as it does alone.
TEST_F(LineConversion, EightCellsInARowComeOutAsEachAlone)
{
    // With trimming on, a blank cell would give an empty text alone and eight times over, and the
    // comparison would show nothing.
    run_settings.trim_trailing_blanks = false;
    take_external_chars();
    std::array<char, line_text_room_bytes> room{};
    // Second bytes from 0x80 up make half-width pairs, so the full-width cells end at 0x7F.
    for (int c1 = 0; c1 < 256; ++c1)
        for (int c2 = 0; c2 < 0x80; ++c2) {
            const Bytes cell{static_cast<std::uint8_t>(c1), static_cast<std::uint8_t>(c2)};
            // Copied, because the conversion of the eight cells writes to the same room.
            const std::string alone(convert_line_record_into(cell.data(), nullptr, cell.size(), room).text);
            Bytes eight;
            for (int n = 0; n < 8; ++n)
                eight.insert(eight.end(), cell.begin(), cell.end());
            const std::string_view line = convert_line_record_into(eight.data(), nullptr, eight.size(), room).text;
            ASSERT_EQ(line, line_of_text(alone, 8)) << std::hex << c1 << ' ' << c2;
        }
}

// Among eight JIS characters, a blank, a shifted cell or any other attribute
// comes out as it does one cell at a time.
TEST_F(LineConversion, EightCellsWithBlanksAndAttributes)
{
    const Bytes kanji{0x30, 0x21};  // 亜, 88 9F
    const Bytes space{0x21, 0x21};  // the full-width space, 81 40
    auto line_of = [](const std::vector<Bytes>& cells) {
        Bytes line;
        for (const Bytes& cell : cells)
            line.insert(line.end(), cell.begin(), cell.end());
        return line;
    };
    const std::string kanji_text = text({0x88, 0x9F});
    const std::string space_text = text({0x81, 0x40});
    const Bytes mixed = line_of({kanji, kanji, space, kanji, space, space, space, space});
    // The four spaces at the end are trimmed; the one between two characters stays.
    const std::string mixed_text = kanji_text + kanji_text + space_text + kanji_text;
    EXPECT_EQ(converted(mixed, {}, true, true), mixed_text);
    const Bytes spaces = line_of(std::vector<Bytes>(8, space));
    EXPECT_EQ(converted(spaces, {}, true, true), "");
    // Eight blanks in front are kept, because text follows them in the next eight cells.
    EXPECT_EQ(converted(line_of({spaces, mixed}), {}, true, true), line_of_text(space_text, 8) + mixed_text);
    // Trimming goes back across all eight blank cells and on into the four blanks before them.
    EXPECT_EQ(converted(line_of({mixed, spaces}), {}, true, true), mixed_text);

    // Attributes are given one for each cell below, so the first line shifts only the fourth of
    // the eight.
    const Bytes eight_kanji = line_of(std::vector<Bytes>(8, kanji));
    // A shifted full-width cell without the extra 0x80 is the geta mark; 0x40 shifts nothing.
    EXPECT_EQ(converted(eight_kanji, {0, 0, 0, 0x80}, true, true),
              line_of_text(kanji_text, 3) + text({0x81, 0xAC}) + line_of_text(kanji_text, 4));
    // Attribute 0x40 stands at the sixth cell and must leave the whole line as it is.
    EXPECT_EQ(converted(eight_kanji, {0, 0, 0, 0, 0, 0x40}, true, true), line_of_text(kanji_text, 8));
}

TEST_F(LineConversion, HoldsTheLongestLine)
{
    const Bytes cells(2 * 255, 0xE6);  // 255 cells of two marked kana, 4 bytes each
    std::string expected;
    for (int half = 0; half < 2 * 255; ++half)
        expected += "\xB6\xDE";
    // 255 cells of 4 bytes make 1020 bytes of text, and every second byte is a mark.
    EXPECT_EQ(converted(cells, {}, true, true), expected);
}

// The UTF-8 form written from the cells is the Shift-JIS form decoded, byte for
// byte, with the same 〓 count and line feed: checked on a line against both.
void expect_utf8_form_of_line(const Bytes& cells, const Bytes& attributes, const std::string& what)
{
    // A null pointer stands for a line without an attribute record; an empty list here means just
    // that.
    const std::uint8_t* attribute_bytes = attributes.empty() ? nullptr : attributes.data();
    std::array<char, line_text_room_bytes> sjis_room{};
    const ConvertedLine sjis = convert_line_record_into(cells.data(), attribute_bytes, cells.size(), sjis_room);
    // Sized for the longest UTF-8 form the text can have, with the slack the decoder asks for,
    // then cut to the bytes it reports.
    std::string expected(utf8_bytes_a_sjis_byte * sjis.text.size() + utf8_write_slack_bytes, '\0');
    const Utf8Written decoded = utf8_of_sjis_into(sjis.text, expected.data());
    expected.resize(decoded.bytes);
    // A room of its own, since the Shift-JIS result is still needed for the last comparison.
    std::array<char, utf8_line_text_room_bytes> room{};
    const ConvertedUtf8Line utf8 = convert_line_record_utf8_into(cells.data(), attribute_bytes, cells.size(), room);
    ASSERT_EQ(std::string(utf8.text), expected) << what;
    // One count comes from decoding the text, the other from the cells; they have to agree for
    // marks put in for invalid cells and for the character's own code alike.
    ASSERT_EQ(utf8.geta_marks, decoded.geta_marks) << what;
    ASSERT_EQ(utf8.holds_line_feed, sjis.holds_line_feed) << what;
}

struct Settings {
    bool voiced_marks;
    bool trimming;
};
constexpr std::array<Settings, 4> every_setting{{{true, true}, {true, false}, {false, true}, {false, false}}};

// Every cell, unshifted and shifted, alone, nine in a row (eight side by side
// and one alone) and between kanji, under every setting.
TEST_F(LineConversion, Utf8FormOfEveryCellIsItsShiftJisDecoded)
{
    take_external_chars();
    const Bytes kanji{0x30, 0x21};
    // Four settings, two attributes, 65536 cells and three lines for each make 1572864 lines.
    for (const Settings settings : every_setting) {
        run_settings.write_voiced_marks = settings.voiced_marks;
        run_settings.trim_trailing_blanks = settings.trimming;
        for (const std::uint8_t attribute : {0x00, 0x80})
            for (int c1 = 0; c1 < 256; ++c1)
                for (int c2 = 0; c2 < 256; ++c2) {
                    const Bytes cell{static_cast<std::uint8_t>(c1), static_cast<std::uint8_t>(c2)};
                    Bytes nine;
                    for (int n = 0; n < 9; ++n)
                        nine.insert(nine.end(), cell.begin(), cell.end());
                    // Between two characters a cell shows whether it disturbs its neighbours, or
                    // ends the line before the second one.
                    Bytes between = kanji;
                    between.insert(between.end(), cell.begin(), cell.end());
                    between.insert(between.end(), kanji.begin(), kanji.end());
                    // Attribute 0 gives an empty list, and so the form without a record. Otherwise
                    // both bytes of each cell are filled, although only the first counts.
                    const auto attributes_of = [attribute](const Bytes& line) {
                        return attribute == 0 ? Bytes{} : Bytes(line.size(), attribute);
                    };
                    for (const Bytes* line : std::array<const Bytes*, 3>{&cell, &nine, &between})
                        expect_utf8_form_of_line(*line, attributes_of(*line),
                                                 "cell " + std::to_string(c1) + " " + std::to_string(c2) + " attribute " +
                                                     std::to_string(attribute));
                }
    }
}

// Lines of cells drawn from every kind, external characters among them whose
// bytes pair across cells (a lead byte last, a trail byte first), stand alone, end
// the line at a zero byte or hold a line feed; with and without attributes.
TEST_F(LineConversion, Utf8FormOfMixedLinesIsTheirShiftJisDecoded)
{
    const std::array<std::array<std::uint8_t, 2>, 8> raw_pairs{{
        {0x41, 0x88},  // a lead byte last: pairs with what follows
        {0x9F, 0x41},  // a trail byte first
        {0x81, 0x81},  // a whole code
        {0x88, 0x00},  // a lead byte before a zero byte
        {0x00, 0x41},  // the line ends here
        {0x41, '\n'},
        {0x80, 0xA0},  // codes without a character
        {0xE0, 0xFF},
    }};
    // Entries 1 to 8 are set, reached by the cells 0x28 0x21 to 0x28 0x28.
    for (std::size_t entry = 0; entry < raw_pairs.size(); ++entry) {
        external_chars.ext_char_kind[0][entry + 1] = ext_kind_raw;
        external_chars.ext_char_first[0][entry + 1] = raw_pairs[entry][0];
        external_chars.ext_char_second[0][entry + 1] = raw_pairs[entry][1];
    }
    // The kind stays that of an empty table, a JIS code, so the cell 0x29 0x21 gives a geta mark
    // that is no replacement.
    external_chars.ext_char_first[1][1] = 0x22;  // 〓 by its JIS code, in a blank row
    external_chars.ext_char_second[1][1] = 0x2E;
    external_chars.ext_char_first[1][2] = 0x2F;
    external_chars.ext_char_second[1][2] = 0x21;
    take_external_chars();
    // The first kind is the kanji that the runs below are made of. 0x28 0x29 names an entry left
    // unset, and 0x75 0x21 and 0x30 0x20 are cells without a character.
    const std::vector<Bytes> kinds{
        {0x30, 0x21}, {0x24, 0x22}, {0x21, 0x21}, {0x26, 0x21}, {0x22, 0x2E}, {0x4F, 0x7E}, {0x7F, 0x7A},
        {0x41, 0xC2}, {0xE6, 0xFA}, {0xE6, 0xB1}, {0xB6, 0xE0}, {0xE0, 0xC0}, {0x20, 0xA0}, {0x00, 0x00},
        {0x28, 0x21}, {0x28, 0x22}, {0x28, 0x23}, {0x28, 0x24}, {0x28, 0x25}, {0x28, 0x26}, {0x28, 0x27},
        {0x28, 0x28}, {0x28, 0x29}, {0x29, 0x21}, {0x29, 0x22}, {0xC1, 0xC2}, {0x75, 0x21}, {0x30, 0x20},
    };
    // A fixed start gives the same lines in each run, so a failure can be repeated.
    std::uint32_t random = 12345;
    const auto next = [&random](std::size_t bound) {
        // The unsigned product wraps by rule. The upper half is used because the low bits of such
        // a generator repeat after short periods.
        random = random * 1103515245U + 12345U;
        return static_cast<std::size_t>(random >> 16) % bound;
    };
    // The generator is not started anew here, so each setting goes on with other lines.
    for (const Settings settings : every_setting) {
        run_settings.write_voiced_marks = settings.voiced_marks;
        run_settings.trim_trailing_blanks = settings.trimming;
        for (int line_number = 0; line_number < 5000; ++line_number) {
            Bytes cells;
            Bytes attributes;
            // From 1 to 40 cells, so lines hold up to five groups of eight, with or without cells
            // left over.
            const std::size_t count = 1 + next(40);
            const bool with_attributes = next(3) == 0;
            for (std::size_t cell = 0; cell < count; ++cell) {
                // Runs of kanji give the side-by-side cells their turn.
                const Bytes& kind = next(3) == 0 ? kinds[0] : kinds[next(kinds.size())];
                cells.insert(cells.end(), kind.begin(), kind.end());
                // One cell in four is shifted, and only in lines with attributes; the other lines
                // draw no number here.
                const std::uint8_t attribute = with_attributes && next(4) == 0 ? 0x80 : 0x00;
                attributes.insert(attributes.end(), {attribute, 0});
            }
            // Lines without attributes pass an empty list, not the zeros collected above, so they
            // take the path without a record.
            expect_utf8_form_of_line(cells, with_attributes ? attributes : Bytes{}, "a mixed line");
        }
    }
}

}  // namespace
