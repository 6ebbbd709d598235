// The floppy key: the drive question, the drive table, the arguments of mob.exe
// and the view put back afterwards.
#include <cstdlib>
#include <gtest/gtest.h>

#include "console/double/console_double.hpp"
#include "platform/document_directory.hpp"
#include "tests/viewer/viewer_run.hpp"

namespace {

constexpr KeyCode floppy_key = 0x3000;  // M
constexpr KeyCode any_key = 0x2B00;
// The floppy transfer drops the keys typed ahead: each answer comes when asked.
constexpr KeyCode later = keys_arrive_later;
const std::string question = row_text(teskv_message::drive_question);
const std::string drive_error = row_text(teskv_message::drive_error);

const std::string document_text = "title line\nbody 1\nbody 2\nC:\\DOCS\\A.BIN\r\n";

struct DriveCase {
    KeyCode key;
    const char* drive;  // nullptr: no drive, nothing started
};

TEST(FloppyTransfer, DriveKeysStartMobWithTheDocumentName)
{
    const DriveCase cases[] = {
        {0x1E00, "a:"}, {0x2E00, "b:"}, {0x2C00, "c:"}, {0x2000, "d:"}, {0x1300, "e:"}, {0x2100, "f:"},
        {0x2200, "g:"}, {0x2230, "h:"},     // Alt with a capital G
        {0x1E20, nullptr},                   // A with a modifier
        {0x1E10, nullptr}, {0x0100, nullptr},  // ESC is no way out
        {0x2300, nullptr},                   // H: no drive
    };
    for (const DriveCase& c : cases) {
        const ViewerRun run = run_viewer(document_text, 25, 80, {floppy_key, later, c.key, later, any_key});
        SCOPED_TRACE(testing::Message() << std::hex << c.key);
        EXPECT_EQ(run.status, 0);
        // Only the floppy transfer's two keys were read after the first.
        ASSERT_EQ(screens_at_keys().size(), 4u);
        const std::vector<std::string>& asked = screens_at_keys()[1];
        EXPECT_EQ(asked[0], question);
        EXPECT_EQ(asked[1], "");
        EXPECT_EQ(asked[2], "[TESK]>mob -r C:\\DOCS\\A.BIN");
        const std::vector<std::string>& closing = screens_at_keys()[2];
        if (c.drive != nullptr) {
            ASSERT_EQ(child_calls().size(), 1u);
            const std::vector<std::string> expected{"mob.exe", "-r", "C:\\DOCS\\A.BIN", c.drive};
            EXPECT_EQ(child_calls()[0].arguments, expected);
            EXPECT_EQ(child_calls()[0].screen_rows[2], "[TESK]>mob -r C:\\DOCS\\A.BIN " + std::string(c.drive));
            EXPECT_EQ(closing[4], "[TESK]>   --- hit any key ---");
        } else {
            EXPECT_TRUE(child_calls().empty());
            EXPECT_EQ(closing[2], "[TESK]>mob -r C:\\DOCS\\A.BIN");
            EXPECT_EQ(closing[3], "");
            EXPECT_EQ(closing[4], drive_error);
            EXPECT_EQ(closing[5], "[TESK]>   --- hit any key ---");
        }
    }
}

TEST(FloppyTransfer, ViewIsTheSameAfterwards)
{
    const std::string text = "title\n" + std::string(120, 'w') + "\n" + numbered_lines(60) + "DOC.BIN\n";
    const std::vector<KeyCode> moves{0x5000, 0x5000, 0x5100};
    const ViewerRun before = run_viewer(text, 25, 80, moves);
    std::vector<KeyCode> keys = moves;
    keys.insert(keys.end(), {floppy_key, later, 0x1E00, later, any_key, 0x6200, later, 0x2E00, later, any_key});
    const ViewerRun after = run_viewer(text, 25, 80, keys);
    EXPECT_EQ(child_calls().size(), 2u);
    EXPECT_EQ(after.top_line, before.top_line);
    EXPECT_EQ(after.left_column, before.left_column);
    // Row 1 keeps what the floppy transfer wrote behind the title; the rest is as before.
    for (std::size_t row = 1; row < 24; ++row)
        EXPECT_EQ(after.rows[row], before.rows[row]) << "row " << row + 1;
}

TEST(FloppyTransfer, EmptyLastLineOrNoLineGivesAnEmptyName)
{
    for (const std::string text : {"title\n\n", ""}) {
        run_viewer(text, 25, 80, {floppy_key, later, 0x1E00, later, any_key});
        ASSERT_EQ(child_calls().size(), 1u);
        const std::vector<std::string> expected{"mob.exe", "-r", "", "a:"};
        EXPECT_EQ(child_calls()[0].arguments, expected);
    }
}

TEST(FloppyTransfer, NameIsTheRealLastLineOfALongText)
{
    // Some two megabytes: more than is read for the first screen.
    run_viewer(numbered_lines(200000), 25, 80, {floppy_key, later, 0x1E00, later, any_key});
    ASSERT_EQ(child_calls().size(), 1u);
    EXPECT_EQ(child_calls()[0].arguments[2], "line 200000");
    // A last line without a line feed is the name too.
    run_viewer("title\nbody\nDOC.BIN", 25, 80, {floppy_key, later, 0x1E00, later, any_key});
    ASSERT_EQ(child_calls().size(), 1u);
    EXPECT_EQ(child_calls()[0].arguments[2], "DOC.BIN");
}

// A member extracted from an archive lies in tesk's own directory, which tesk
// names in TESK_DOCUMENT_DIRECTORY: mob runs there, given the bare name.
TEST(FloppyTransfer, NameOfAnArchiveMemberIsPassedOnInItsDirectory)
{
    run_viewer("title\nbody\nOA0003.BIN\n", 25, 80, {0x6200, later, 0x2C00, later, any_key});
    ASSERT_EQ(child_calls().size(), 1u);
    EXPECT_EQ(child_calls()[0].arguments[2], "OA0003.BIN");
    EXPECT_EQ(child_calls()[0].directory, "");
    setenv(document_directory_variable, "/tmp/tesk-archive-AbC123", 1);
    run_viewer("title\nbody\nOA0003.BIN\n", 25, 80, {0x6200, later, 0x2C00, later, any_key});
    unsetenv(document_directory_variable);
    ASSERT_EQ(child_calls().size(), 1u);
    EXPECT_EQ(child_calls()[0].arguments[2], "OA0003.BIN");
    EXPECT_EQ(child_calls()[0].directory, "/tmp/tesk-archive-AbC123");
}

TEST(FloppyTransfer, KeysTypedAheadOfTheDriveQuestionAreDropped)
{
    // The drive key came together with the floppy key, before the question:
    // it is dropped, and the key that answers it is the one typed afterwards.
    run_viewer(document_text, 25, 80, {floppy_key, 0x1E00, later, 0x2E00, later, any_key});
    ASSERT_EQ(child_calls().size(), 1u);
    EXPECT_EQ(child_calls()[0].arguments[3], "b:");
}

}  // namespace
