/*
 * Feeds literal command lines to split_command_line and compares its outcome, words and
 * redirection target with tables. Accepted lines, refused lines and the two size limits are tested
 * apart. Within a test one CommandWords takes the result of line after line, so a word count or
 * redirection left over from an earlier accepted line shows as a mismatch in the next.
 */
#include "platform/word_splitter.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct SplitCase {
    std::string_view line;
    std::vector<std::string_view> words;
    std::string_view output_file;  // empty: no redirection
};

// ＯＡＳＹＳ文書の選択: the trail byte of Ｏ... is 0x60, a backquote.
#define OASYS_SELECTION "\x82n\x82`\x82r\x82x\x82r\x95\xb6\x8f\x91\x82\xcc\x91I\x91\xf0"
// 書庫内ファイルの選択
#define ARCHIVE_FILE_SELECTION "\x8f\x91\x8c\xc9\x93\xe0\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x91I\x91\xf0"

// Where a trail byte looks like a quote or '^', the lead byte decides: in "`\x83``" the byte 0x83
// takes the backquote behind it as its trail, so only the last one closes the quote and the word
// is 83 60. A lead byte at the line's end is kept alone.
const SplitCase split_cases[] = {
    // The menu and listing commands of the archive selection.
    {"mbatwin -N4 -o$0 -T" OASYS_SELECTION " OASDIR.TXT > _OASDIR.TXT",
     {"mbatwin", "-N4", "-o$0", "-T" OASYS_SELECTION, "OASDIR.TXT"}, "_OASDIR.TXT"},
    {"mbatwin -o$0 -T" OASYS_SELECTION " MOBPILOT.DAT > _OASDIR.TXT",
     {"mbatwin", "-o$0", "-T" OASYS_SELECTION, "MOBPILOT.DAT"}, "_OASDIR.TXT"},
    {"lha -n2 DOCS.LZH  > OASDIR.TXT", {"lha", "-n2", "DOCS.LZH"}, "OASDIR.TXT"},
    {"mbatwin -T\"" ARCHIVE_FILE_SELECTION "\" -O\"$0\" OASDIR.TXT  > _OASDIR.TXT",
     {"mbatwin", "-T" ARCHIVE_FILE_SELECTION, "-O$0", "OASDIR.TXT"}, "_OASDIR.TXT"},
    // Blanks and tabs separate; runs of them make no empty words.
    {"  a \t b\t", {"a", "b"}, ""},
    {"", {}, ""},
    // Quotes of three kinds, dropped; blanks inside stay; other quotes inside are plain.
    {"\"a b\"'c d'`e f`", {"a bc de f"}, ""},
    {"\"it's\" 'say \"hi\"'", {"it's", "say \"hi\""}, ""},
    {"x \"\" y", {"x", "", "y"}, ""},
    // '^' outside single quotes.
    {"a^ b ^^ ^\"q", {"a b", "^", "\"q"}, ""},
    {"^n^t^x", {"\n\tx"}, ""},
    {"\"a^\"b\" 'c^d'", {"a\"b", "c^d"}, ""},
    {"`^``", {"`"}, ""},
    // Shift-JIS characters stay whole: trail bytes '^' (タ), '`' (ダ), '\' (表).
    {"\x83^ \x83` \x95\\", {"\x83^", "\x83`", "\x95\\"}, ""},
    {"`\x83``", {"\x83`"}, ""},
    {"^\x83^", {"\x83^"}, ""},
    {"a\x81", {"a\x81"}, ""},
    // Redirection: an unquoted, unescaped '>' takes the next word as the file.
    {"a>b", {"a"}, "b"},
    {"a > b c", {"a", "c"}, "b"},
    {"a \">\" b^>c", {"a", ">", "b>c"}, ""},
    {"a >\"x y\"", {"a"}, "x y"},
};

TEST(WordSplitterTest, SplitsCommandLinesIntoWords)
{
    static CommandWords words;
    for (const SplitCase& c : split_cases) {
        ASSERT_EQ(split_command_line(c.line, words), SplitOutcome::split) << c.line;
        // Entries past word_count may still hold an earlier line's words, so only the first
        // word_count are compared.
        std::vector<std::string_view> got(words.words.begin(), words.words.begin() + words.word_count);
        EXPECT_EQ(got, c.words) << c.line;
        // An empty output_file in the table also stands for "not redirected", so a case cannot
        // expect a redirection to an empty name.
        EXPECT_EQ(words.output_redirected, !c.output_file.empty()) << c.line;
        EXPECT_EQ(words.output_file, c.output_file) << c.line;
    }
}

TEST(WordSplitterTest, RefusesLinesItCannotSplit)
{
    struct RefusedCase {
        std::string_view line;
        SplitOutcome outcome;
    };
    // An open quote ending in '^' counts as an illegal escape, not as unmatched. In "`\x83`" the
    // second backquote is a trail byte, so nothing closes the first. A second '>' gives the same
    // outcome as a '>' with no file behind it.
    const RefusedCase cases[] = {
        {"a^", SplitOutcome::illegal_escape},
        {"\"a^", SplitOutcome::illegal_escape},
        {"\"abc", SplitOutcome::unmatched_quote},
        {"'a\" b", SplitOutcome::unmatched_quote},
        {"`\x83`", SplitOutcome::unmatched_quote},
        {"a >", SplitOutcome::missing_output_file},
        {"a > b > c", SplitOutcome::missing_output_file},
        {"a >> b", SplitOutcome::missing_output_file},
    };
    static CommandWords words;
    for (const RefusedCase& c : cases)
        EXPECT_EQ(split_command_line(c.line, words), c.outcome) << c.line;
}

TEST(WordSplitterTest, HoldsAtMost999WordsAndItsCapacityInBytes)
{
    static CommandWords words;
    std::string line;
    // The blank after the last word matters: with it the "w" added below starts word 1000, without
    // it that "w" would only lengthen word 999.
    for (int i = 0; i < 999; ++i)
        line += "w ";
    ASSERT_EQ(split_command_line(line, words), SplitOutcome::split);
    EXPECT_EQ(words.word_count, 999u);
    EXPECT_EQ(split_command_line(line + "w", words), SplitOutcome::too_many_words);

    std::string longest(command_line_capacity_bytes, 'x');
    ASSERT_EQ(split_command_line(longest, words), SplitOutcome::split);
    EXPECT_EQ(words.words[0].size(), command_line_capacity_bytes);
    EXPECT_EQ(split_command_line(longest + "x", words), SplitOutcome::too_long);
}

}  // namespace
