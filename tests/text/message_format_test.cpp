// Messages filled with their values: the bytes kept as they are, every kind of
// placeholder in its place.
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

// The text around the placeholders, for a caller that writes the value its own
// way: a "%%" before an "s" is a '%' of the text, never a placeholder.
TEST(MessageFormat, TakesTheTextApartAroundItsPlaceholders)
{
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(message_pieces("\n%s\x82\xaa\n"), (Pieces{"\n", "\x82\xaa\n"}));
    EXPECT_EQ(message_pieces("100%%s: %s"), (Pieces{"100%s: ", ""}));
    EXPECT_EQ(message_pieces("%d/%zu%%"), (Pieces{"", "/", "%"}));
    EXPECT_EQ(message_pieces("none"), (Pieces{"none"}));
}

}  // namespace
