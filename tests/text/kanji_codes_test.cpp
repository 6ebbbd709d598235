#include "text/kanji_codes.hpp"

#include <array>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

struct CodePair {
    std::uint16_t from;
    std::uint16_t to;
};

TEST(JisToSjis, ConvertsByTheArithmeticAlsoOutsideTheJisRange)
{
    constexpr std::array<CodePair, 11> cases{{
        {0x2121, 0x8140},  // full-width space
        {0x2422, 0x82A0},  // あ
        {0x3021, 0x889F},  // 亜
        {0x222E, 0x81AC},  // 〓
        {0x2821, 0x849F},  // ─
        {0x2F21, 0x8840},
        {0x7E7E, 0xEFFC},
        {0x0000, 0xB07D},  // row 0: the half row wraps, the lead is 0xB0
        {0x217F, 0x819F},  // a trail of 0x7F is stepped over
        {0x20FF, 0x817D},  // a trail past 0xFF merges into the lead 0x80
        {0xFF21, 0x3040},  // a lead past 0xFF is cut to 16 bits
    }};
    for (const CodePair& pair : cases)
        EXPECT_EQ(jis_to_sjis(pair.from), pair.to) << std::hex << pair.from;
}

TEST(SjisToJis, ConvertsByTheArithmetic)
{
    constexpr std::array<CodePair, 8> cases{{
        {0x889F, 0x3021},
        {0x8140, 0x2121},
        {0xEAA4, 0x7426},
        {0x4142, 0x4142},  // a lead of 0x80 or below stays
        {0x8000, 0x8000},
        {0xF040, 0xDF21},  // a lead of 0xF0 or above is not moved
        {0x8110, 0xFFF1},  // a trail below 0x1F borrows across the whole high byte
        {0xA140, 0xE121},
    }};
    for (const CodePair& pair : cases)
        EXPECT_EQ(sjis_to_jis(pair.from), pair.to) << std::hex << pair.from;
    EXPECT_EQ(jis_to_sjis(0xDF21), 0x2040);
}

TEST(SjisToJis, GivesBackEveryCodeOfTheUsualLeadsAndTrails)
{
    int compared = 0;
    for (unsigned lead = 0x81; lead <= 0xEF; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const auto sjis = static_cast<std::uint16_t>(lead << 8 | trail);
            ASSERT_EQ(jis_to_sjis(sjis_to_jis(sjis)), sjis) << std::hex << sjis;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 47 * 188);
}

}  // namespace
