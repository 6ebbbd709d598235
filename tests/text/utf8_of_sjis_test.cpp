#include "text/utf8_of_sjis.hpp"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
