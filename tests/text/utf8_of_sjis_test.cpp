#include "text/utf8_of_sjis.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/sjis_characters.hpp"

namespace {

// The characters of Shift-JIS text by the pairing rule: a lead byte with the
// byte after it when that can trail it, every other byte alone.
std::vector<std::string> characters_of(const std::string& sjis)
{
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < sjis.size();) {
        const auto byte = static_cast<std::uint8_t>(sjis[at]);
        const bool pair = at + 1 < sjis.size() && is_sjis_lead(byte) && is_sjis_trail(static_cast<std::uint8_t>(sjis[at + 1]));
        characters.push_back(sjis.substr(at, pair ? 2 : 1));
        at += pair ? 2 : 1;
    }
    return characters;
}

// Runs long enough for the conversion's four characters at a time, broken by
// every kind of character that takes it back to one at a time.
TEST(Utf8OfSjisTest, RunsOfDoubleByteCharactersAndWhatBreaksThem)
{
    struct Case {
        std::string_view sjis;
        std::string_view utf8;
        std::size_t geta_marks;
    };
    constexpr Case cases[] = {
        {"\x88\x9f\x88\x9f\x88\x9f\x88\x9f\x88\x9f\x88\x9f\x88\x9f\x88\x9f\x88\x9f", "亜亜亜亜亜亜亜亜亜", 0},
        {"\x88\x9f\x88\x9f\x88\x9f\x81\xac\x88\x9f\x88\x9f\x88\x9f\x88\x9f", "亜亜亜〓亜亜亜亜", 1},    // 〓 itself
        {"\x88\x9f\x88\x9f\x81\xad\x88\x9f\x88\x9f\x88\x9f\x88\x9f\x88\x9f", "亜亜〓亜亜亜亜亜", 1},    // unassigned
        {"\x88\x9f\x88\x9f\x81\x98\x88\x9f\x88\x9f\x88\x9f\x88\x9f\x88\x9f", "亜亜§亜亜亜亜亜", 0},     // two UTF-8 bytes
        {"\x88\x9f\x88\x9f\x88\x9f" "a\x88\x9f\x88\x9f\x88\x9f\x88\x9f", "亜亜亜a亜亜亜亜", 0},            // ASCII between
        {"\x88\x9f\x88\x9f\x88\x9f\xb1\x88\x9f\x88\x9f\x88\x9f\x88\x9f", "亜亜亜ｱ亜亜亜亜", 0},        // a half-width kana
        {"\x88\x9f\x88\x9f\x88\x9f\x88\x0a\x88\x9f\x88\x9f\x88\x9f", "亜亜亜〓\n亜亜亜", 1},          // a lead nothing trails
        {"\x87\x40\xed\x40\xfa\x40\xf0\x40\x88\x9f\x88\x9f\x88\x9f\x88", "①纊ⅰ〓亜亜亜〓", 2},        // NEC, IBM, user-defined
    };
    for (const Case& c : cases) {
        std::string out;
        const Utf8Written written = append_utf8_of_sjis_text(c.sjis, out);
        EXPECT_EQ(out, c.utf8);
        EXPECT_EQ(written.bytes, c.utf8.size());
        EXPECT_EQ(written.geta_marks, c.geta_marks) << c.utf8;
        // The Shift-JIS form counts the 〓 that stand in it.
        EXPECT_EQ(geta_marks_in_sjis(c.sjis), c.sjis.find("\x81\xac") != std::string_view::npos ? 1U : 0U) << c.utf8;
    }
}

// Among punctuation, whose lead 81 is that of 〓 too, a 〓 is counted at every
// place of a text, and an AC that trails a character's second byte 81 is none.
TEST(Utf8OfSjisTest, GetaMarksCountedWhereverTheyStand)
{
    const std::string comma = "\x81\x41";
    for (std::size_t before = 0; before < 20; ++before) {
        std::string prefix;
        for (std::size_t k = 0; k < before; ++k)
            prefix += comma;
        EXPECT_EQ(geta_marks_in_sjis(prefix + "\x81\xac" + comma + comma), 1U) << before;
        EXPECT_EQ(geta_marks_in_sjis(prefix + "\x81\xac"), 1U) << before;
        EXPECT_EQ(geta_marks_in_sjis("a" + prefix + "\x81\xac" + comma), 1U) << before;
        EXPECT_EQ(geta_marks_in_sjis(prefix + "\x88\x81\xac" + comma + comma + comma + comma), 0U) << before;
        EXPECT_EQ(geta_marks_in_sjis(prefix + comma + comma + comma + comma), 0U) << before;
    }
}

// In UTF-8 a 〓 is counted at every place of texts of every length around the
// sixteen bytes looked at a step, once, and in a text long enough that a
// count kept a byte a place would pass 255.
TEST(Utf8OfSjisTest, GetaMarksCountedInUtf8WhereverTheyStand)
{
    const std::string geta = "〓";
    for (std::size_t size = geta.size(); size < 60; ++size)
        for (std::size_t at = 0; at + geta.size() <= size; ++at) {
            std::string text(size, 'a');
            text.replace(at, geta.size(), geta);
            EXPECT_EQ(geta_marks_in_utf8(text), 1U) << size << " " << at;
            text.replace(at + 1, 1, "\x81");  // E3 81 93 is another character
            EXPECT_EQ(geta_marks_in_utf8(text), 0U) << size << " " << at;
        }
    std::string many;  // a 〓 every sixteen bytes: at the same place of each step
    for (std::size_t k = 0; k < 4000; ++k)
        many += geta + "亜" + std::string(10, 'a');
    EXPECT_EQ(geta_marks_in_utf8(many), 4000U);
}

TEST(Utf8OfSjisTest, StrictUtf8AndNames)
{
    for (const std::string_view valid : {"", "abc", "亜あ〓", "\xf0\x9f\x98\x80", "\xc2\x80", "\xf4\x8f\xbf\xbf"})
        EXPECT_TRUE(is_valid_utf8(valid)) << valid;
    for (const std::string_view invalid : {"\x80", "\xc0\x80", "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                           "\xe4\xba", "a\xff", "\x95\x5c.BIN"})
        EXPECT_FALSE(is_valid_utf8(invalid)) << invalid;
    std::string name;
    append_utf8_of_name("docs/亜.BIN", name);
    append_utf8_of_name(" docs/\x95\x5c.BIN", name);
    EXPECT_EQ(name, "docs/亜.BIN docs/表.BIN");
}

// However the text is laid out (runs of ASCII, of half-width katakana, of
// double-byte characters, lone lead bytes, at every offset), the whole converts
// as its characters one at a time do.
TEST(Utf8OfSjisTest, TextConvertsAsItsCharactersDoOneByOne)
{
    const std::vector<std::string> pieces = {
        "A", "0", "\\", "~", std::string(1, '\0'), "\x7f",  // ASCII, its controls included
        "\xb1", "\xdf", "\xa1",                            // half-width katakana
        "\x88\x9f", "\x81\xac", "\x87\x40", "\xfa\x40",    // 亜, 〓, NEC and IBM characters
        "\x81", "\xe0\x7f", "\x80", "\xa0", "\xfd", "\xff",  // bytes with no character
    };
    std::uint32_t state = 20261220;
    for (int round = 0; round < 2000; ++round) {
        std::string sjis;
        const int length = round % 40;
        for (int n = 0; n < length; ++n) {
            state = state * 1103515245 + 12345;
            // Often a run of one kind, so that the runs the conversion takes at once come up.
            const std::string& piece = pieces[(state >> 16) % pieces.size()];
            for (int repeat = static_cast<int>((state >> 8) % 9); repeat >= 0; --repeat)
                sjis += piece;
        }
        std::string one_by_one;
        std::size_t marks = 0;
        for (const std::string& character : characters_of(sjis))
            marks += append_utf8_of_sjis_text(character, one_by_one).geta_marks;
        std::string whole;
        const Utf8Written written = append_utf8_of_sjis_text(sjis, whole);
        ASSERT_EQ(whole, one_by_one) << round;
        ASSERT_EQ(written.geta_marks, marks) << round;
    }
}

}  // namespace
