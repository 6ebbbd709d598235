/*
 * Runs each name through without_extension, which returns the cut name, and through cut_extension,
 * which shortens a char array in place, and expects the same text from both.
 */
#include "text/file_extension.hpp"

#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(CutExtension, EndsTheNameBeforeItsLastDotButNotBeforeItsLeadingDots)
{
    struct NameCase {
        const char* name;
        const char* cut;
    };
    constexpr std::array<NameCase, 9> cases{{
        {"A.BIN", "A"},
        {"DOC", "DOC"},
        {"a.b.c", "a.b"},
        {"A.", "A"},
        {".profile", ".profile"},
        {".profile.old", ".profile"},
        {"..", ".."},
        {"..a", "..a"},
        {"", ""},
    }};
    for (const NameCase& c : cases) {
        // The zero fill terminates the copied name; the longest, ".profile.old", takes 12 of the
        // 16 bytes.
        std::array<char, 16> name{};
        std::copy_n(c.name, std::char_traits<char>::length(c.name), name.begin());
        EXPECT_EQ(without_extension(c.name), c.cut) << c.name;
        cut_extension(name.data());
        EXPECT_STREQ(name.data(), c.cut) << c.name;
    }
}

}  // namespace
