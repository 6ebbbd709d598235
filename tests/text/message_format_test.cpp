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

// A reason worded by the program around the system's words: each piece keeps
// its origin through the nesting, so that the UTF-8 form decodes the program's
// Shift-JIS and leaves the system's UTF-8 as it stands (a Shift-JIS locale's
// words, which are no UTF-8, are decoded as CP932).
TEST(MessageFormat, AFilledMessageKeepsEachPieceWithItsOrigin)
{
    constexpr MessageFormat<Placeholder::text, Placeholder::text> reason{"\x93\xc7\x81i%s\x81j%s"};  // 読（%s）%s
    constexpr MessageFormat<Placeholder::number> blocks{"%d\x8c\xc2"};                              // %d個
    constexpr MessageFormat<Placeholder::text> line{"[%s]"};
    const FilledMessage filled = fill_message(reason, "\xe3\x81\x82 I/O", fill_message(blocks, 3));
    const std::vector<TextOrigin> origins{TextOrigin::program, TextOrigin::outside, TextOrigin::program};
    std::vector<TextOrigin> found;
    for (const TextPiece& piece : filled.pieces)
        found.push_back(piece.origin);
    EXPECT_EQ(found, origins);
    EXPECT_EQ(bytes_of(filled), "\x93\xc7\x81i\xe3\x81\x82 I/O\x81j3\x8c\xc2");
    EXPECT_EQ(utf8_of(filled), "読（あ I/O）3個");
    EXPECT_EQ(utf8_of(fill_message(reason, "\x82\xa0", program_text(""))), "読（あ）");
    // Spliced into a text file's message, it is its bytes.
    EXPECT_EQ(splice_message(line, filled), "[" + bytes_of(filled) + "]");
    EXPECT_EQ(utf8_of(outside_text("")), "");
    EXPECT_TRUE(outside_text("").pieces.empty());
}

}  // namespace
