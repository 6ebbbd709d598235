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

}  // namespace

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
