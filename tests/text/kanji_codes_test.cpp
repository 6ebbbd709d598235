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

TEST(IsSjisLead, TakesTheTwoLeadRanges)
{
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        EXPECT_EQ(is_sjis_lead(static_cast<std::uint8_t>(byte)), lead) << byte;
    }
}

struct SkipCase {
    const char* text;
    int count;
    std::ptrdiff_t position;
};

TEST(SjisSkip, StepsOverWholeCharactersAndStopsAtTheEnd)
{
    constexpr std::array<SkipCase, 9> cases{{
        {"\x88\x9F" "A", 1, 2},    // a double-byte character
        {"\x88", 1, 1},            // a lone lead byte: the terminator behind it
        {"", 1, 0},
        {"AB", 0, 0},
        {"AB", -3, 0},
        {"A\x88\x9F" "B", 2, 3},
        {"A\xE0\x40\xFC\x40", 3, 5},
        {"AB", 5, 2},
        {"\xA1\xDF", 1, 1},        // half-width katakana are single bytes
    }};
    for (const SkipCase& c : cases)
        EXPECT_EQ(sjis_skip(c.text, c.count) - c.text, c.position) << c.text << " " << c.count;
}

TEST(CutExtension, EndsTheNameBeforeItsLastDot)
{
    struct NameCase {
        const char* name;
        const char* cut;
    };
    constexpr std::array<NameCase, 5> cases{{
        {"A.BIN", "A"},
        {"DOC", "DOC"},
        {"a.b.c", "a.b"},
        {"..\\DOC", "."},
        {"dir.d/NAME", "dir"},  // the only '.' stands in a directory part
    }};
    for (const NameCase& c : cases) {
        std::array<char, 16> name{};
        std::copy_n(c.name, std::char_traits<char>::length(c.name), name.begin());
        cut_extension(name.data());
        EXPECT_STREQ(name.data(), c.cut) << c.name;
    }
}

TEST(CopyRun, CopiesExactlyLengthBytesFromTheOffset)
{
    const std::array<std::uint8_t, 6> source{1, 2, 3, 4, 5, 6};
    std::array<std::uint8_t, 6> destination{};
    destination.fill(0xEE);
    copy_run(source.data(), destination.data(), 2, 3);
    EXPECT_EQ(destination, (std::array<std::uint8_t, 6>{3, 4, 5, 0xEE, 0xEE, 0xEE}));

    destination.fill(0xEE);
    copy_run(source.data(), destination.data(), 6, 0);
    EXPECT_EQ(destination, (std::array<std::uint8_t, 6>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

}  // namespace
