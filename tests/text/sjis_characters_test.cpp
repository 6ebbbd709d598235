#include "text/sjis_characters.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

namespace {

struct ByteAnswer {
    std::uint8_t byte;
    bool answer;
};

TEST(IsSjisLead, TakesTheTwoLeadRangesOnly)
{
    constexpr std::array<ByteAnswer, 15> cases{{
        {0x00, false},
        {0x41, false},
        {0x7F, false},
        {0x80, false},
        {0x81, true},   // the first lead
        {0x88, true},
        {0x9F, true},   // the last of the first range
        {0xA0, false},
        {0xA1, false},  // half-width katakana stand alone
        {0xDF, false},
        {0xE0, true},   // the second range
        {0xEF, true},
        {0xFC, true},   // the last lead
        {0xFD, false},
        {0xFF, false},
    }};
    for (const ByteAnswer& c : cases)
        EXPECT_EQ(is_sjis_lead(c.byte), c.answer) << std::hex << int{c.byte};
}

TEST(IsSjisTrail, TakesTheTwoTrailRangesOnly)
{
    constexpr std::array<ByteAnswer, 11> cases{{
        {0x0A, false},
        {0x3F, false},
        {0x40, true},  // the first trail
        {0x5C, true},  // a backslash can trail: 表 is 95 5C
        {0x7E, true},
        {0x7F, false},
        {0x80, true},
        {0x9F, true},
        {0xA1, true},
        {0xFC, true},  // the last trail
        {0xFD, false},
    }};
    for (const ByteAnswer& c : cases)
        EXPECT_EQ(is_sjis_trail(c.byte), c.answer) << std::hex << int{c.byte};
}

struct StepCase {
    std::string_view text;
    std::size_t at;
    std::size_t after_any_byte;
    std::size_t after_valid_only;
};

TEST(SjisStep, StepsOverOneCharacterByEitherRule)
{
    constexpr std::array<StepCase, 10> cases{{
        {"A", 0, 1, 1},
        {"\x88\x9F", 0, 2, 2},             // 亜
        {"x\x95\\", 1, 3, 3},              // 表, its trail byte a backslash
        {"\xE0" "A", 0, 2, 2},             // 'A' can trail
        {"\x88\n", 0, 2, 1},               // a stray lead and the line feed behind it
        {"\x81\x7F", 0, 2, 1},
        {"\xFC\xFD", 0, 2, 1},
        {"\x88", 0, 1, 1},                 // a lead byte at the end stands alone
        {"\xA1\xDF", 0, 1, 1},             // half-width katakana are single bytes
        {std::string_view("\x88\0", 2), 0, 2, 1},
    }};
    for (const StepCase& c : cases) {
        EXPECT_EQ(sjis_step(c.text, c.at, SjisTrail::any_byte), c.after_any_byte) << c.text;
        EXPECT_EQ(sjis_step(c.text, c.at, SjisTrail::valid_only), c.after_valid_only) << c.text;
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

}  // namespace
