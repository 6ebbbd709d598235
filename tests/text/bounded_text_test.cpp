/*
 * Checks copying and appending into fixed char buffers, with text_of reading the result back. The
 * terminator has to fit too, and a refused copy leaves an empty text where a refused append keeps
 * the old one.
 */
#include "text/bounded_text.hpp"

#include <array>

#include <gtest/gtest.h>

namespace {

TEST(CopyText, CopiesWhatFitsWithItsTerminatorAndRefusesTheRest)
{
    std::array<char, 4> buffer{'x', 'x', 'x', 'x'};
    EXPECT_TRUE(copy_text(buffer, "abc"));
    EXPECT_EQ(text_of(buffer), "abc");
    EXPECT_FALSE(copy_text(buffer, "abcd"));  // no room for the terminator
    EXPECT_EQ(text_of(buffer), "");
    // Even an empty text needs one byte for its terminator, so a buffer of none refuses it.
    EXPECT_FALSE(copy_text(std::span<char>(), ""));
}

TEST(AppendText, AppendsWhatFitsAndLeavesTheTextAloneOtherwise)
{
    std::array<char, 6> buffer{};
    EXPECT_TRUE(append_text(buffer, "ab"));
    EXPECT_TRUE(append_text(buffer, "cde"));
    EXPECT_EQ(text_of(buffer), "abcde");
    EXPECT_FALSE(append_text(buffer, "f"));
    EXPECT_EQ(text_of(buffer), "abcde");
}

TEST(TextOf, TakesTheWholeBufferWithoutATerminator)
{
    const std::array<char, 3> buffer{'a', 'b', 'c'};
    EXPECT_EQ(text_of(buffer), "abc");
    const std::array<char, 3> with_zero{'a', '\0', 'c'};
    EXPECT_EQ(text_of(with_zero), "a");
}

}  // namespace
