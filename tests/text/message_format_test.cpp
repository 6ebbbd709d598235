// Messages filled with their values: the bytes kept as they are, every kind of
// placeholder in its place.
#include <gtest/gtest.h>
#include <string>

#include "text/message_format.hpp"

namespace {

TEST(MessageFormat, FillsEachPlaceholderInOrderAndKeepsTheBytes)
{
    constexpr MessageFormat<Placeholder::text> named{"\n%s\x82\xaa\x83I\n"};
    constexpr MessageFormat<Placeholder::text, Placeholder::number, Placeholder::size> mixed{"%s/%d/%zu%%"};
    constexpr MessageFormat<Placeholder::number, Placeholder::number> two_numbers{"%d %d"};
    // A name from outside is spliced byte for byte: ESC, a lone lead byte, a '%'.
    EXPECT_EQ(splice_message(named, "\x1b[2J\x95"), "\n\x1b[2J\x95\x82\xaa\x83I\n");
    EXPECT_EQ(splice_message(named, "100%s"), "\n100%s\x82\xaa\x83I\n");
    EXPECT_EQ(splice_message(named, ""), "\n\x82\xaa\x83I\n");
    EXPECT_EQ(splice_message(mixed, "a", -7, std::size_t{79}), "a/-7/79%");
    EXPECT_EQ(splice_message(two_numbers, 80, 20), "80 20");
}

}  // namespace
