// The viewer's start: the size check, the missing argument, and the shell key.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "console/double/console_double.hpp"
#include "tests/viewer/viewer_run.hpp"

namespace {

// The size message names the smallest screen.
std::string formatted_size_message()
{
    return row_text(splice_message(teskv_message::size_refused_format, 40, 10));
}

const std::string size_message = formatted_size_message();

struct SizeCase {
    int rows;
    int columns;
    bool accepted;
};

TEST(ViewerStart, RefusesScreensBelow10RowsOr40Columns)
{
    const SizeCase cases[] = {{25, 80, true}, {10, 40, true}, {20, 60, true}, {9, 40, false}, {25, 39, false},
                              {9, 39, false}, {0, 0, false}, {60, 253, true}};
    for (const SizeCase& c : cases) {
        const ViewerRun run = run_viewer(numbered_lines(5), c.rows, c.columns, {});
        EXPECT_EQ(run.status, c.accepted ? 0 : 1) << c.rows << " x " << c.columns;
        // Narrower than the message, it goes on on the next row.
        if (!c.accepted && c.rows > 0) {
            EXPECT_EQ(run.rows[0] + run.rows[1], size_message);
        }
        EXPECT_FALSE(screen_taken());
    }
}

TEST(ViewerStart, SizeIsCheckedBeforeTheArgument)
{
    const ViewerRun run = run_viewer_with({"teskv"}, 9, 80, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.rows[0], size_message);
    // The message ends its line: what comes next starts at column 1 of the next row.
    EXPECT_EQ(console_double_screen().cursor_row, 2);
    EXPECT_EQ(console_double_screen().cursor_column, 1);
}

// Standard input replaced for a test: from the file at path, or a pipe's read end.
struct StandardInputFrom {
    int saved = dup(STDIN_FILENO);
    explicit StandardInputFrom(int descriptor)
    {
        dup2(descriptor, STDIN_FILENO);
        close(descriptor);
    }
    ~StandardInputFrom()
    {
        dup2(saved, STDIN_FILENO);
        close(saved);
    }
};

TEST(ViewerStart, MissingArgumentWritesTheUsageOnStandardError)
{
    // Standard input that is no text (a device, as /dev/null or a terminal).
    const StandardInputFrom null_input(open("/dev/null", O_RDONLY));
    testing::internal::CaptureStderr();
    const ViewerRun run = run_viewer_with({"teskv"}, 25, 80, {});
    const std::string usage = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(screen_taken());
    // "\n", the banner and " : <the program's real path>はTESKの専用ﾋﾞｭｰﾜｰです\n".
    EXPECT_EQ(usage.rfind("\n" + std::string(teskv_message::banner) + " : /", 0), 0u) << usage;
    EXPECT_NE(usage.find("/viewer_test"), std::string::npos) << usage;
    EXPECT_EQ(usage.back(), '\n');
    for (const std::string& row : run.rows)
        EXPECT_EQ(row, "");
}

TEST(ViewerStart, WithoutAFileOrWithADashStandardInputIsTheText)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"teskv"}, {"teskv", "-"}}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const std::string text = "title\n" + numbered_lines(30);
        ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(ends[1]);
        const StandardInputFrom piped(ends[0]);
        const ViewerRun run = run_viewer_with(arguments, 25, 80, {key_down});
        EXPECT_EQ(run.status, 0) << arguments.size();
        EXPECT_EQ(run.rows[0], header_label + std::string("title"));
        EXPECT_EQ(run.rows[2], "line 001");
        EXPECT_EQ(screens_at_keys()[1][24], std::string("\x81i\x95W\x8f\x80\x93\xfc\x97\xcd\x81j  2-23/31\x8ds 74%"));
    }
}

TEST(ShellKey, StartsCommandComAndRedrawsOverWhatTheShellLeft)
{
    child_writes(25, 1, "$ shell prompt");
    child_writes(1, 70, "SHELL");
    child_writes(10, 1, "shell output");
    const ViewerRun run = run_viewer("title\n" + numbered_lines(40), 25, 80, {0x5000, 0x5000, 0x2300});
    ASSERT_EQ(child_calls().size(), 1u);
    EXPECT_EQ(child_calls()[0].arguments, std::vector<std::string>{"command.com"});
    // The screen was released and cleared for the shell, but for its first
    // row, which says how to come back.
    const std::vector<std::string>& for_shell = child_calls()[0].screen_rows;
    EXPECT_EQ(for_shell[0], row_text(teskv_message::shell_way_back));
    for (std::size_t row = 1; row < for_shell.size(); ++row)
        EXPECT_EQ(for_shell[row], "") << row;
    // T and L unchanged, the header and the text rows drawn again.
    EXPECT_EQ(run.top_line, 3);
    EXPECT_EQ(run.rows[2], "line 002");
    EXPECT_EQ(run.rows[9], "line 009");
    EXPECT_EQ(run.rows[23], "line 023");
    // Nothing of what the shell left stays: not on row R, which holds the
    // status, nor behind the header texts.
    const std::vector<std::string>& after_shell = screens_at_keys().back();
    EXPECT_EQ(after_shell[24], status_of_viewed("3-24/41\x8ds 58%"));
    EXPECT_EQ(after_shell[0], header_label + std::string("title"));
    EXPECT_EQ(after_shell[9], "line 009");
}

TEST(ShellKey, KeyNumber0x66IsTheShellToo)
{
    run_viewer("title\nbody\n", 25, 80, {0x6600, 0x2304});
    ASSERT_EQ(child_calls().size(), 1u);
}

}  // namespace
