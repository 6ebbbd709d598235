#include "text/file_extension.hpp"

#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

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

}  // namespace
