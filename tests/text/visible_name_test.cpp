#include "text/visible_name.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

struct VisibleCase {
    const char* what;
    std::string name;
    std::string shown;
};

TEST(VisibleName, ShowsControlsAndKeepsEverythingElse)
{
    using namespace std::string_literals;
    const VisibleCase cases[] = {
        {"plain name", "OA0001.BIN", "OA0001.BIN"},
        {"terminal title", "\x1b]0;owned\x07.BIN", "^[]0;owned^G.BIN"},
        {"clipboard write", "\x1b]52;c;ZWNobw==\x1b\\", "^[]52;c;ZWNobw==^[\\"},
        {"zero byte, line feed, carriage return, DEL", "a\0b\nc\rd\x7f"s, "a^@b^Jc^Md^?"},
        {"UTF-8 CSI and the last C1", "x\xc2\x9b" "2J\xc2\x9f", "x<U+009B>2J<U+009F>"},
        {"UTF-8 letters beside C1", "\xc2\xa0\xc3\xa9\xc2\x80", "\xc2\xa0\xc3\xa9<U+0080>"},
        {"a lone C2 at the end", "x\xc2", "x\xc2"},
        {"Shift-JIS name, trail byte 5C", "\x95\x5c.BIN", "\x95\x5c.BIN"},
        {"Shift-JIS lead bytes 80-9F alone", "\x9b\x81\x40", "\x9b\x81\x40"},
        {"UTF-8 Japanese", "\xe3\x81\x82.BIN", "\xe3\x81\x82.BIN"},
        {"a caret stays a caret", "^[", "^["},
    };
    for (const VisibleCase& c : cases)
        EXPECT_EQ(visible_name(c.name), c.shown) << c.what;
}

// Read as Shift-JIS, C2 is ﾂ and the byte after it leads a character: only the
// C0 controls and DEL are shown.
TEST(VisibleName, ReadAsShiftJisKeepsEveryCharacter)
{
    const VisibleCase cases[] = {
        {"ﾂ before a kanji", "Â.BIN", "Â.BIN"},
        {"ﾂ before the punctuation row", "Â@Â@", "Â@Â@"},
        {"ESC and DEL", "Â[2J", "Â^[[2J^?"},
    };
    for (const VisibleCase& c : cases)
        EXPECT_EQ(visible_name(c.name, NameReading::as_shift_jis), c.shown) << c.what;
}

TEST(VisibleName, ShownNameHoldsNoControlAtAll)
{
    std::string every_byte;
    for (int byte = 0; byte < 256; ++byte) {
        every_byte.push_back(static_cast<char>(byte));
        every_byte.push_back(static_cast<char>(0xC2));
    }
    const std::string shown = visible_name(every_byte);
    for (std::size_t at = 0; at < shown.size(); ++at) {
        const auto byte = static_cast<unsigned char>(shown[at]);
        EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "at " << at;
        const auto next = at + 1 < shown.size() ? static_cast<unsigned char>(shown[at + 1]) : 0;
        EXPECT_FALSE(byte == 0xC2 && next >= 0x80 && next <= 0x9F) << "at " << at;
    }
}

}  // namespace
