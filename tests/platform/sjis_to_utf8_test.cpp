#include "platform/sjis_to_utf8.hpp"

#include <gtest/gtest.h>

TEST(SjisToUtf8Test, DecodesAsCp932AndShowsWhatDoesNotDecodeAsGeta)
{
    struct Case {
        std::string_view sjis;
        std::string_view utf8;
    };
    constexpr Case cases[] = {
        {"abc\n\x1b[0m", "abc\n\x1b[0m"},              // ASCII and escapes pass
        {"\x88\x9f\x82\xa0", "亜あ"},
        {"\xb6\xde\xca\xdf", "ｶﾞﾊﾟ"},                  // half-width katakana are single bytes
        {"\x84\x9f\x84\xa0\x81\xac", "─│〓"},
        {"\x87\x40", "①"},                             // a CP932 extension
        {"\x85\x40", "〓"},                             // an unassigned pair
        {"a\x88", "a〓"},                               // a lead byte cut at the end
        {"\xe0\n\x88 x", "〓\n〓 x"},                   // a lead byte before a byte that cannot trail
        {"\x80\xa0\xfd", "〓〓〓"},                      // single bytes with no character
    };
    for (const Case& c : cases)
        EXPECT_EQ(sjis_text_to_utf8(c.sjis), c.utf8) << c.sjis;
}
