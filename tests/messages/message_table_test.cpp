// The message table generator: the bytes it makes of a table, and the tables
// it refuses, which fail the build.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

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
        {sample_message::escapes.text, "\x1b[0m\r\n\t\\\"%s"},
        {sample_message::continued, "first piece, second piecethird"},
        {sample_message::empty, ""},
        {sample_message::percent, "100% of it"},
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
        {"fine \"%s %d %zu %%\"\nlong \"%ld\"\n", "refused_messages.txt:2: long: unknown placeholder"},
        {"width \"%5s\"\n", "refused_messages.txt:1: width: unknown placeholder"},
        {"at_end \"100%\"\n", "refused_messages.txt:1: at_end: unknown placeholder"},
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

// A program's table changed in one message, turned into a header as the build
// does, and a source of the program that uses the message compiled against it.
struct ChangedTable {
    std::string name;
    std::string table;   // in messages/
    std::string from;    // a part of the table, replaced by to
    std::string to;
    std::string source;  // compiled against the changed header
    bool builds = false;
};

bool builds_against(const ChangedTable& c, const fs::path& directory)
{
    std::string table = read_file(fs::path(SOURCE_DIR) / "messages" / c.table);
    const std::size_t at = table.find(c.from);
    EXPECT_NE(at, std::string::npos) << c.from;
    if (at == std::string::npos)
        return false;
    table.replace(at, c.from.size(), c.to);
    fs::create_directories(directory / "generated/messages");
    write_file(directory / c.table, table);
    const std::string header = "generated/messages/" + c.table.substr(0, c.table.size() - 4) + ".hpp";
    const std::string space = c.table.substr(0, c.table.find('_')) + "_message";
    const ProcessResult made = run_process(MAKE_MESSAGE_HEADER, {c.table, header, space}, directory, {});
    EXPECT_EQ(made.status, 0) << made.standard_error;
    const ProcessResult compiled =
        run_process(CXX_COMPILER,
                    {"-std=c++20", "-fsyntax-only", "-I", (directory / "generated").string(), "-I", SOURCE_DIR, "-I",
                     GENERATED_DIR, (fs::path(SOURCE_DIR) / c.source).string()},
                    directory, {"PATH=/usr/bin:/bin"});
    return compiled.status == 0;
}

TEST(MessageTable, ACallThatDoesNotFitItsMessageDoesNotBuild)
{
    const std::vector<ChangedTable> cases = {
        // As they stand, the tables build.
        {"the table as it is", "tesk_messages.txt", "no_text_lines_notice_format", "no_text_lines_notice_format",
         "converter/converter_run.cpp", true},
        {"the table as it is, the header line", "tesk_messages.txt", "header_line_format", "header_line_format",
         "converter/document_walk.cpp", true},
        // The notice without its name would be written with the name glued on.
        {"a %s taken out", "tesk_messages.txt", R"("%sはカルク文書等)", R"("はカルク文書等)", "converter/document_walk.cpp", false},
        // A number read as a text would crash the run.
        {"a %d turned into %s", "tesk_messages.txt", "第%d版", "第%s版", "converter/document_walk.cpp", false},
        {"a %s added to a message without one", "tesk_messages.txt", R"("\n出力ファイルがオープンできません。\n")",
         R"("\n%s出力ファイルがオープンできません。\n")", "converter/converter_run.cpp", false},
        {"a second %s", "teskv_messages.txt", R"("%sがオープンできませんでした: ")", R"("%sがオープンできませんでした: %s")",
         "viewer/text_loading.cpp", false},
        {"a %zu turned into %s", "tesk_messages.txt", "（%zuバイトを超えています）", "（%sバイトを超えています）",
         "converter/name_capacity.cpp", false},
        // A size read as an int would be cut short without a word.
        {"a %zu turned into %d", "tesk_messages.txt", "（%zuバイトを超えています）", "（%dバイトを超えています）",
         "converter/name_capacity.cpp", false},
        {"a %d turned into %zu", "tesk_messages.txt", "第%d版", "第%zu版", "converter/document_walk.cpp", false},
        // A filled message (how far a document was read) is a text, never a number.
        {"a filled message's %s turned into %d", "tesk_messages.txt", "%sテキストは不完全です", "%dテキストは不完全です",
         "converter/document_walk.cpp", false},
    };
    for (const ChangedTable& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path directory = scratch_directory("changed-table");
        EXPECT_EQ(builds_against(c, directory), c.builds);
    }
}

}  // namespace
