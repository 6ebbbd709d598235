#include "converter/definition_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "converter/external_chars.hpp"
#include "converter/line_conversion.hpp"
#include "converter/run_settings.hpp"
#include "messages/tesk_messages.hpp"
#include "tests/fixture/scratch_directory.hpp"
#include "tests/fixture/shift_jis_text.hpp"
#include "text/bounded_text.hpp"

namespace {

// The raw pair every generated cell holds: a group letter and a byte for the entry.
std::uint8_t first_of(int group)
{
    return static_cast<std::uint8_t>('A' + group);
}
std::uint8_t second_of(int entry)
{
    // Entries run from 0 to 95, 6 lines of 16 cells, so the bytes run from 0x40 to 0x9F; none is a
    // line end, a blank or the end mark 0x1A.
    return static_cast<std::uint8_t>(0x40 + entry);
}

// One external-character line in full: an 8-byte label (double-byte characters
// and all), then 16 cells of marker, first byte, second byte.
std::string definition_line(int group, int line)
{
    std::string text = sjis("外字") + std::to_string(28 + group) + "  ";
    // Four Shift-JIS bytes, two digits (28 to 35) and two blanks make 8; the resize below keeps
    // the cells at offset 8 for any label.
    text.resize(8, ' ');
    for (int cell = 0; cell < 16; ++cell) {
        text += ' ';
        text += static_cast<char>(first_of(group));
        text += static_cast<char>(second_of(16 * line + cell));
    }
    return text + "\r\n";
}

std::string definition_lines(int count)
{
    std::string text;
    for (int number = 0; number < count; ++number)
        text += definition_line(number / 6, number % 6);
    return text;
}

class DefinitionFile : public testing::Test {
protected:
    const std::filesystem::path scratch = scratch_directory("definition-file");
    std::string saved_pager;
    // Tells an unset PAGER from an empty one, which saved_pager alone cannot.
    bool pager_was_set = false;

    void SetUp() override
    {
        run_settings = RunSettings{};
        external_chars = {};
        if (const char* pager = std::getenv("PAGER")) {
            saved_pager = pager;
            pager_was_set = true;
        }
        unsetenv("PAGER");
    }
    void TearDown() override
    {
        run_settings.definition_stream = {};
        if (pager_was_set)
            setenv("PAGER", saved_pager.c_str(), 1);
        else
            unsetenv("PAGER");
    }

    void name_file(const std::string& name)
    {
        ASSERT_TRUE(copy_text(run_settings.definition_file_name, (scratch / name).string()));
    }

    // Reads in this process, so the contents must be acceptable: a failed read would end the whole
    // test program.
    void read_file(const std::string& contents)
    {
        write_whole_file(scratch / "tesk.DEF", contents);
        name_file("tesk.DEF");
        read_definition_file();
    }

    std::string viewer() const { return std::string(text_of(run_settings.viewer_command)); }

    // Reading in a child that must end with status 1; its standard error is
    // returned, standard output must stay empty.
    std::string read_ending_run(const std::string& contents, bool write_it = true)
    {
        // The caller has named the file with name_file before; without write_it nothing is
        // written, so the read meets a missing file.
        if (write_it)
            write_whole_file(scratch / "tesk.DEF", contents);
        const std::string errors = scratch / "ERRORS";
        // A read that returns reaches exit(0) and fails the check for status 1, as an abort does.
        // The empty pattern matches anything, since the message goes to the file and is compared
        // by the caller.
        EXPECT_EXIT(
            {
                if (std::freopen(errors.c_str(), "w", stderr) == nullptr)
                    std::abort();
                read_definition_file();
                std::exit(0);
            },
            testing::ExitedWithCode(1), "");
        return read_whole_file(errors);
    }
};

TEST_F(DefinitionFile, FillsEveryEntryFrom48Lines)
{
    read_file(definition_lines(48));
    for (int group = 0; group < ext_group_count; ++group) {
        for (int entry = 0; entry < ext_entry_count; ++entry) {
            ASSERT_EQ(external_chars.ext_char_kind[group][entry], ext_kind_raw) << group << " " << entry;
            ASSERT_EQ(external_chars.ext_char_first[group][entry], first_of(group)) << group << " " << entry;
            ASSERT_EQ(external_chars.ext_char_second[group][entry], second_of(entry)) << group << " " << entry;
        }
    }
    EXPECT_EQ(viewer(), "teskv");
    EXPECT_EQ(run_settings.definition_stream.file, nullptr);
}

TEST_F(DefinitionFile, TakesTheViewerFromPagerWithoutLine49)
{
    setenv("PAGER", "less -R", 1);
    read_file(definition_lines(48));
    EXPECT_EQ(viewer(), "less -R");
}

TEST_F(DefinitionFile, TakesTheEndMarkAfterLine48AsTheEnd)
{
    setenv("PAGER", "more", 1);
    read_file(definition_lines(48) + "\x1A" + "teskv2\n");
    EXPECT_EQ(viewer(), "more");
}

TEST_F(DefinitionFile, TakesLine49AsTheViewerWhole)
{
    setenv("PAGER", "more", 1);
    struct ViewerCase {
        std::string line49;
        std::string viewer;
    };
    for (const ViewerCase& c : {ViewerCase{"\n", ""}, ViewerCase{"my viewer  \r\n", "my viewer  "},
                                ViewerCase{"/usr/bin/v", "/usr/bin/v"}, ViewerCase{"a\rb\nc\n", "ab"}}) {
        // SetUp unsets PAGER, so it has to be set again for every case.
        SetUp();
        setenv("PAGER", "more", 1);
        read_file(definition_lines(48) + c.line49);
        EXPECT_EQ(viewer(), c.viewer) << c.line49;
    }
}

TEST_F(DefinitionFile, TakesAnEqualsMarkerAsAShiftJisCharacter)
{
    std::string lines = definition_lines(48);
    // Group 0, line 0: cell 1 "=亜", cell 2 " 亜" (the same bytes, raw), cell 3 "=" with two blanks.
    lines.replace(8 + 3 * 1, 3, "=\x88\x9F");
    lines.replace(8 + 3 * 2, 3, " \x88\x9F");
    // A blank marker makes this entry raw, with the pair 0x20 0x20.
    lines.replace(8 + 3 * 3, 3, "   ");
    read_file(lines);
    EXPECT_EQ(external_chars.ext_char_kind[0][1], ext_kind_jis);
    // The "=" entry is stored as the JIS code of the character: Shift-JIS 0x88 0x9F is JIS 0x3021.
    // The raw entry below keeps its bytes.
    EXPECT_EQ(external_chars.ext_char_first[0][1], 0x30);
    EXPECT_EQ(external_chars.ext_char_second[0][1], 0x21);
    EXPECT_EQ(external_chars.ext_char_kind[0][2], ext_kind_raw);
    EXPECT_EQ(external_chars.ext_char_first[0][2], 0x88);
    EXPECT_EQ(external_chars.ext_char_second[0][2], 0x9F);

    // Either way the line conversion writes the character; two raw blanks are blank.
    const std::uint8_t cells[] = {0x28, 0x21, 0x28, 0x22, 0x28, 0x23};
    const std::uint8_t attributes[6] = {};
    // Row 0x28 is group 0 and the second byte less 0x20 is the entry, so the cells name entries 1
    // to 3; the blank third one is trimmed.
    EXPECT_EQ(convert_line_record(cells, attributes, 6), "\x88\x9F\x88\x9F");
}

TEST_F(DefinitionFile, ReadsALongLineInPiecesOf1023Bytes)
{
    // Line 1 holds 1023 bytes before the text of a second line: 47 lines make 48.
    std::string lines = definition_lines(47);
    std::string long_line = definition_line(0, 0);
    long_line.resize(56);  // without its line end
    long_line.resize(1023, 'x');
    // No line end goes between the two, so only the limit of 1023 bytes parts the long line from
    // the line that follows it.
    lines.insert(0, long_line);
    read_file(lines);
    EXPECT_EQ(external_chars.ext_char_second[0][15], second_of(15));
    EXPECT_EQ(external_chars.ext_char_second[0][16], second_of(0));  // line 2 is the old line 1
    EXPECT_EQ(external_chars.ext_char_first[7][95], first_of(7));
    EXPECT_EQ(external_chars.ext_char_second[7][95], second_of(79));
    EXPECT_EQ(viewer(), "teskv");
}

TEST_F(DefinitionFile, CountsTheLineEndBehind1023BytesAsALine)
{
    setenv("PAGER", "more", 1);
    std::string lines = definition_lines(48);
    std::string long_line = definition_line(7, 5);
    long_line.resize(56);
    long_line.resize(1023, 'x');
    lines.replace(lines.size() - definition_line(7, 5).size(), std::string::npos, long_line + "\n");
    read_file(lines);
    EXPECT_EQ(viewer(), "");  // the line end alone is line 49
}

TEST_F(DefinitionFile, TakesThe1023FirstBytesOfALongLine49)
{
    read_file(definition_lines(48) + std::string(1500, 'v') + "\n");
    EXPECT_EQ(viewer(), std::string(1023, 'v'));
}

TEST_F(DefinitionFile, ReadsZerosPastAShortLine)
{
    std::string lines = definition_lines(48);
    lines.replace(0, definition_line(0, 0).size(), "label   =\x88\x9F B\n");
    read_file(lines);
    EXPECT_EQ(external_chars.ext_char_kind[0][0], ext_kind_jis);
    EXPECT_EQ(external_chars.ext_char_first[0][1], 'B');
    // The line feed is taken as the second byte of cell 1, because a line's end is not stripped
    // before its cells are cut out.
    EXPECT_EQ(external_chars.ext_char_second[0][1], '\n');
    EXPECT_EQ(external_chars.ext_char_kind[0][2], ext_kind_raw);
    EXPECT_EQ(external_chars.ext_char_first[0][2], 0);
    EXPECT_EQ(external_chars.ext_char_second[0][15], 0);
}

TEST_F(DefinitionFile, EndsTheRunWhenLinesAreMissing)
{
    name_file("tesk.DEF");
    for (const std::string& contents : {definition_lines(47), definition_lines(47) + "\x1A\n", std::string()}) {
        EXPECT_EQ(read_ending_run(contents), tesk_message::definition_read_failure);
    }
}

TEST_F(DefinitionFile, EndsTheRunWhenTheFileCannotBeOpened)
{
    for (const std::string name : {"missing.DEF", ""}) {
        name_file(name);
        // An empty name joined to the scratch path names the directory itself, with a slash at its
        // end.
        const std::string shown = name.empty() ? scratch.string() + "/" : (scratch / name).string();
        EXPECT_EQ(read_ending_run("", false), message_with(tesk_message::unopened_file_format, shown));
    }
}

TEST_F(DefinitionFile, RejectsAPagerLongerThanANameHolds)
{
    name_file("tesk.DEF");
    // A value of exactly name_capacity_bytes characters is already too long.
    setenv("PAGER", std::string(name_capacity_bytes, 'p').c_str(), 1);
    const std::string errors = read_ending_run(definition_lines(48));
    EXPECT_NE(errors.find(message_start_with(tesk_message::name_too_long_format, "PAGER")), std::string::npos) << errors;
}

}  // namespace
