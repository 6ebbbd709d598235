// The kanji-code helpers against a converter no one here wrote: the system's
// iconv, for every JIS X 0208 character it knows.
#include "text/kanji_codes.hpp"

#include <array>
#include <cstdint>
#include <iconv.h>

#include <gtest/gtest.h>

namespace {

// The number of codes that must have been compared; without it the test would pass even if iconv
// refused every code.
constexpr int jis_x0208_characters = 6879;

TEST(JisToSjis, AgreesWithIconvOnEveryJisX0208Character)
{
    iconv_t converter = iconv_open("SHIFT_JIS", "EUC-JP");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    int compared = 0;
    for (unsigned row = 0x21; row <= 0x7E; ++row) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            // EUC-JP is the JIS code with the high bit set in both bytes: 0x3021 goes in as B0 A1
            // and should come out as 88 9F.
            std::array<char, 2> euc{static_cast<char>(row | 0x80), static_cast<char>(cell | 0x80)};
            std::array<char, 8> sjis{};
            char* in = euc.data();
            char* out = sjis.data();
            std::size_t in_left = euc.size();
            std::size_t out_left = sjis.size();
            // Puts the converter back in its initial state, so that a code refused before cannot
            // affect this one.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1))
                continue;  // a code JIS X 0208 leaves empty
            ASSERT_EQ(out - sjis.data(), 2);
            // The bytes go through uint8_t because char may be signed: a negative low byte would
            // fill the high byte with ones.
            const auto expected = static_cast<std::uint16_t>(static_cast<std::uint8_t>(sjis[0]) << 8 | static_cast<std::uint8_t>(sjis[1]));
            const auto jis = static_cast<std::uint16_t>(row << 8 | cell);
            EXPECT_EQ(jis_to_sjis(jis), expected) << std::hex << jis;
            EXPECT_EQ(sjis_to_jis(expected), jis) << std::hex << expected;
            ++compared;
        }
    }
    iconv_close(converter);
    EXPECT_EQ(compared, jis_x0208_characters);
}

}  // namespace
