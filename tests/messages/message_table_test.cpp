// The message table generator: the bytes it makes of a table, and the tables
// it refuses, which fail the build.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "messages/sample_messages.hpp"
#include "tests/archive/process_runner.hpp"

namespace fs = std::filesystem;

namespace {

TEST(MessageTable, MapsTheTextToShiftJisWithCp932)
{
    struct ByteCase {
        std::string_view generated;
        std::string_view bytes;
    };
    const ByteCase cases[] = {
        {sample_message::wave_dash, "\x81\x60"},
        {sample_message::full_width_space, "\x81\x40"},
        {sample_message::cp932_extension, "\x87\x40"},
        {sample_message::half_width_kana, "\xb6\xde\xca\xdf"},
        {sample_message::trail_backslash, "\x95\x5c" "A" "\x8f\x91" "F"},
        {sample_message::escapes, "\x1b[0m\r\n\t\\\"%s"},
        {sample_message::continued, "first piece, second piecethird"},
        {sample_message::empty, ""},
    };
    for (const ByteCase& c : cases)
        EXPECT_EQ(c.generated, c.bytes);
}

struct RefusedTable {
    std::string table;
    std::string said;  // a part of the message
};

TEST(MessageTable, RefusesAFaultyTableAndWritesNoHeader)
{
    const RefusedTable cases[] = {
        {"fine \"a\"\nno_code \"ḁ\"\n", "refused_messages.txt:2: no_code: \"ḁ\" has no Shift-JIS (CP932) code"},
        {"raw_byte \"\\x80\"\n", "refused_messages.txt:1: unknown escape"},
        {"twice \"a\"\ntwice \"b\"\n", "refused_messages.txt:2: the name twice is given twice"},
        {"open \"a\n", "refused_messages.txt:1: a quote is left open"},
        {"unquoted a\n", "refused_messages.txt:1: a message text stands between double quotes"},
        {"  \"above nothing\"\n", "refused_messages.txt:1: a continuation line with no message above"},
        {"9name \"a\"\n", "refused_messages.txt:1: a message begins with its name"},
    };
    const fs::path directory = scratch_directory("refused-tables");
    for (const RefusedTable& c : cases) {
        write_file(directory / "refused_messages.txt", c.table);
        const ProcessResult result = run_process(MAKE_MESSAGE_HEADER, {"refused_messages.txt", "out.hpp", "refused"},
                                                 directory, {});
        EXPECT_EQ(result.status, 1) << c.table;
        EXPECT_NE(result.standard_error.find(c.said), std::string::npos) << result.standard_error;
        EXPECT_FALSE(fs::exists(directory / "out.hpp")) << c.table;
    }
}

}  // namespace
