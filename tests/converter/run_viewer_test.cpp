// The viewer: which program is started, with what, and the temporary file's end.
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/converter/tesk_process.hpp"

namespace {

constexpr const char* temporary_leaf = "tesktmp.$$$";
constexpr std::size_t definition_line_bytes = 58;  // 56 columns and CR LF

// The shipped definition file with its line 49 replaced (none when empty).
void write_definition(const fs::path& path, const std::string& line_49)
{
    std::string definition = read_file(shipped_definition_file()).substr(0, 48 * definition_line_bytes);
    write_file(path, definition + line_49);
}

// A stand-in viewer of another name, which notes its name in the records.
void plant_viewer(const RunPlace& place, const fs::path& directory, const std::string& name)
{
    const fs::path file = directory / name;
    write_file(file, "#!/bin/sh\necho " + name + " > '" + (place.records / "started").string() + "'\n");
    fs::permissions(file, fs::perms::owner_all);
}

RunPlace place_with_document(const std::string& purpose)
{
    const RunPlace place = fresh_run_place(purpose);
    make_document(place.work / "DOC.OAS", two_line_document);
    return place;
}

}  // namespace

TEST(RunViewerTest, ViewerGetsTheTemporaryFileWhichGoesAfterwards)
{
    const RunPlace place = place_with_document("viewer");
    fs::create_directories(place.root / "tmp dir");
    const TeskRun run = run_tesk(place, {"-ci", "DOC.OAS"}, {"TMP=" + (place.root / "tmp dir").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // One argument, blanks and all; the file existed while the viewer ran.
    EXPECT_EQ(viewer_arguments(place), (place.root / "tmp dir" / temporary_leaf).string() + "\n");
    EXPECT_EQ(viewer_shown(place), read_file(place.work / "DOC.LOD"));
    EXPECT_EQ(text_file_lines(viewer_shown(place)).back(), "DOC.OAS");
    EXPECT_TRUE(fs::is_empty(place.root / "tmp dir"));
    EXPECT_EQ(run.err, "");
}

TEST(RunViewerTest, LineFortyNineThenPagerThenTeskv)
{
    struct ViewerCase {
        std::string line_49;      // "-": the file has 48 lines
        std::string pager;        // "-": PAGER unset
        std::string started;      // the stand-in that ran
    };
    const std::vector<ViewerCase> cases{
        {"line-viewer\r\n", "pager-viewer", "line-viewer"},
        {"line-viewer", "-", "line-viewer"},
        {"-", "pager-viewer", "pager-viewer"},
        {"\x1a" "line-viewer\r\n", "pager-viewer", "pager-viewer"},
        {"-", "-", "teskv"},
    };
    for (const ViewerCase& c : cases) {
        const RunPlace place = place_with_document("choice");
        write_definition(place.work / "MY.DEF", c.line_49 == "-" ? "" : c.line_49);
        plant_viewer(place, place.helpers, "line-viewer");
        plant_viewer(place, place.helpers, "pager-viewer");
        plant_viewer(place, place.helpers, "teskv");
        const std::string pager = c.pager == "-" ? "PAGER" : "PAGER=" + c.pager;
        const TeskRun run = run_tesk(place, {"@MY.DEF", "DOC.OAS"}, {pager});
        EXPECT_EQ(run.status, 0) << c.line_49 << run.err;
        EXPECT_EQ(read_file(place.records / "started"), c.started + "\n") << c.line_49 << " / " << c.pager;
        EXPECT_EQ(directory_names(place.work), (std::vector<std::string>{"DOC.OAS", "MY.DEF"}));
    }
}

// The text is written (the .LOD in place) but not shown: one line names the
// command and the system's reason, and the status is 4.
TEST(RunViewerTest, ViewerThatCannotBeStartedIsToldWithStatus4)
{
    struct UnstartedCase {
        std::string line_49;  // "-": the file has 48 lines
        std::string pager;
        std::string command;  // as the message names it
    };
    const std::vector<UnstartedCase> cases{
        {"\r\n", "pager-viewer", ""},
        {"no-such-viewer\r\n", "pager-viewer", "no-such-viewer"},
        // The current directory is never searched.
        {"cwd-viewer\r\n", "pager-viewer", "cwd-viewer"},
        {"-", "no-such-viewer -R", "no-such-viewer -R"},
        // A tab in a name is shown as ^I.
        {"-", " \t ", " ^I "},
    };
    for (const UnstartedCase& c : cases) {
        SCOPED_TRACE(c.line_49 + " / " + c.pager);
        const RunPlace place = place_with_document("no-viewer");
        write_definition(place.work / "MY.DEF", c.line_49 == "-" ? "" : c.line_49);
        plant_viewer(place, place.work, "cwd-viewer");
        plant_viewer(place, place.helpers, "pager-viewer");
        const TeskRun run = run_tesk(place, {"-cm", "@MY.DEF", "DOC.OAS"}, {"PAGER=" + c.pager});
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.err, viewer_not_started(c.command));
        EXPECT_FALSE(fs::exists(place.records / "started"));
        EXPECT_EQ(directory_names(place.work), (std::vector<std::string>{"DOC.LOD", "DOC.OAS", "MY.DEF", "cwd-viewer"}));
    }
}

// PAGER's words, split at blanks and never by a shell, come before the
// temporary file's name.
TEST(RunViewerTest, PagerIsAProgramAndItsArguments)
{
    const RunPlace place = place_with_document("pager-words");
    write_definition(place.work / "MY.DEF", "");
    const TeskRun run = run_tesk(place, {"@MY.DEF", "DOC.OAS"}, {"PAGER= teskv -R\t'$(x)'  --x "});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(viewer_arguments(place), "-R\n'$(x)'\n--x\n" + std::string(temporary_leaf) + "\n");
    EXPECT_EQ(directory_names(place.work), (std::vector<std::string>{"DOC.OAS", "MY.DEF"}));
}

TEST(RunViewerTest, InterruptsWhileTheViewerRunsDoNotStopTheDeletion)
{
    const RunPlace place = place_with_document("interrupt");
    write_definition(place.work / "MY.DEF", "interrupting-viewer\r\n");
    const fs::path viewer = place.helpers / "interrupting-viewer";
    write_file(viewer, "#!/bin/sh\nkill -INT $PPID\nkill -QUIT $PPID\ncp \"$1\" '" + (place.records / "shown").string() + "'\n");
    fs::permissions(viewer, fs::perms::owner_all);
    const TeskRun run = run_tesk(place, {"@MY.DEF", "DOC.OAS"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_file_lines(read_file(place.records / "shown")).back(), "DOC.OAS");
    EXPECT_EQ(directory_names(place.work), (std::vector<std::string>{"DOC.OAS", "MY.DEF"}));
}

// A viewer that ends with another status, or by a signal, is named in one
// line; the run's status stays what the text's fate makes it.
TEST(RunViewerTest, ViewerEndingOtherwiseIsToldKeepingTheStatus)
{
    struct EndCase {
        std::string script;
        std::string told;
    };
    const std::vector<EndCase> cases{
        {"exit 9", message_with(tesk_message::viewer_status_format, "9")},
        {"kill -USR1 $$", message_with(tesk_message::viewer_signal_format, std::to_string(SIGUSR1))},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.script);
        const RunPlace place = place_with_document("viewer-fails");
        write_definition(place.work / "MY.DEF", "failing-viewer\r\n");
        const fs::path viewer = place.helpers / "failing-viewer";
        write_file(viewer, "#!/bin/sh\n" + c.script + "\n");
        fs::permissions(viewer, fs::perms::owner_all);
        const TeskRun run = run_tesk(place, {"-cm", "@MY.DEF", "DOC.OAS"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.told);
        EXPECT_EQ(directory_names(place.work), (std::vector<std::string>{"DOC.LOD", "DOC.OAS", "MY.DEF"}));
    }
}

// The viewer starts with every signal at its default, SIGPIPE and SIGXFSZ
// (which tesk sets for itself) and SIGINT and SIGQUIT (which tesk ignores
// while it runs) too; a signal ignored when tesk started stays ignored.
TEST(RunViewerTest, TheViewerStartsWithTheSignalsTeskStartedWith)
{
    const auto bit = [](int signal_number) { return 1ul << (signal_number - 1); };
    const unsigned long hang_up = bit(SIGHUP);
    const unsigned long broken_pipe = bit(SIGPIPE);
    const unsigned long looked_at = hang_up | broken_pipe | bit(SIGXFSZ) | bit(SIGINT) | bit(SIGQUIT) | bit(SIGTERM);
    struct SignalCase {
        std::string script;
        unsigned long ignored;  // the viewer's ignored signals, as /proc shows them
    };
    const std::vector<SignalCase> cases{
        {"exec \"$0\" \"$@\"", 0},
        {"trap '' PIPE HUP; exec \"$0\" \"$@\"", hang_up | broken_pipe},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.script);
        const RunPlace place = place_with_document("viewer-signals");
        const fs::path ignored = place.records / "ignored";
        write_file(place.helpers / "teskv",
                   "#!/bin/sh\nsed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > '" + ignored.string() + "'\n");
        fs::permissions(place.helpers / "teskv", fs::perms::owner_all);
        const TeskRun run = run_tesk_from_script(place, c.script, {"DOC.OAS"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(std::stoul(read_file(ignored), nullptr, 16) & looked_at, c.ignored);
    }
}

// A document that ends early is shown as far as it goes, and the line that says
// so comes after the viewer has ended, where its screen cannot hide it.
TEST(RunViewerTest, DocumentThatEndsEarlyIsToldAfterTheViewer)
{
    const RunPlace place = fresh_run_place("viewer-early-end");
    make_document(place.work / "DOC.OAS", std::string(two_line_document) + "truncate 1100\n");
    const fs::path viewer = place.helpers / "teskv";
    write_file(viewer, "#!/bin/sh\ncp \"$1\" '" + (place.records / "viewer-shown").string() + "'\necho viewer >&2\n");
    fs::permissions(viewer, fs::perms::owner_all);
    const TeskRun run = run_tesk(place, {"-m", "DOC.OAS"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "viewer\n" + early_end("DOC.OAS", 0, 1));
    // Two records of 13 bytes stand in the 76 bytes of the cut block.
    const std::vector<std::string> shown = text_file_lines(viewer_shown(place));
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1], kana_with_marks);
    EXPECT_EQ(shown[2], second_line);
    EXPECT_EQ(shown[3], "DOC.OAS");
}
