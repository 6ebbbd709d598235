// The archive selection end to end: tesk as a process on real archives, our lha
// behind a wrapper that records its calls, and a scripted menu in place of mbatwin.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "messages/lha_messages.hpp"
#include "messages/mbatwin_messages.hpp"
#include "messages/platform_messages.hpp"
#include "messages/tesk_messages.hpp"
#include "tests/archive/process_runner.hpp"
#include "tests/fixture/shift_jis_text.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path tesk_program = TESK_PROGRAM;
const fs::path helper_directory = TESK_HELPER_DIRECTORY;
const fs::path scripted_directory = SCRIPTED_HELPER_DIR;
const fs::path archives = ARCHIVE_DATA_DIR;

const std::string title_menu_arguments = "-N4\n-o$0\n-T" + sjis("ＯＡＳＹＳ文書の選択") + "\nOASDIR.TXT\n";
const std::string second_title_menu_arguments = "-o$0\n-T" + sjis("ＯＡＳＹＳ文書の選択") + "\nMOBPILOT.DAT\n";
const std::string listing_menu_arguments = "-T" + sjis("書庫内ファイルの選択") + "\n-O$0\nOASDIR.TXT\n";

// Which of the outside programs a run can find.
enum class Found { both, lha_only, menu_only };

struct Menu {
    std::string answer;        // what the menu writes to its standard output
    std::string removes = "";  // a file the menu removes before it ends
    Found found = Found::both;
};

struct SelectionRun {
    fs::path root;
    fs::path work;        // the current directory of the run
    fs::path archive;     // the archive
    std::string archive_argument;  // the archive's name as tesk is given it
    ProcessResult result;
    std::string lha_calls;       // one line a call, the arguments joined by '|'
    std::string menu_arguments;  // one line an argument
    std::string menu_list;       // the menu's list file as it saw it
};

// A directory of the test with the archive copied in as archive_name, and an
// empty work directory.
SelectionRun prepare_selection(const fs::path& archive_source, const std::string& archive_name)
{
    SelectionRun run;
    run.root = scratch_directory("archive");
    run.work = run.root / "work";
    run.archive = run.root / "archives" / archive_name;
    // Relative: a name beginning with '/' would be an option argument.
    run.archive_argument = "../archives/" + archive_name;
    fs::create_directories(run.work);
    fs::create_directories(run.archive.parent_path());
    fs::create_directories(run.root / "record");
    fs::copy_file(archive_source, run.archive);
    return run;
}

// Runs tesk with options and the archive's name in the work directory.
void run_tesk(SelectionRun& run, const Menu& menu, const std::vector<std::string>& options = {"-c"},
              const fs::path& real_lha = helper_directory / "lha")
{
    // The scripted helpers come first. With one of them alone, the other cannot
    // be found: the run is a copy of tesk without the helper directory, which
    // holds a real mbatwin and lha, and /usr/bin may hold a real lha, so PATH
    // then holds only the scripted menu's own tools.
    // The record directory first: a test may put a stand-in viewer there.
    std::string exec_path = (run.root / "record").string() + ":" + scripted_directory.string() + ":" + helper_directory.string();
    std::string search_path = "/usr/bin:/bin";
    fs::path program = tesk_program;
    if (menu.found != Found::both) {
        program = copy_without_helpers(tesk_program, run.root);
        const std::string alone = menu.found == Found::lha_only ? "lha" : "mbatwin";
        exec_path = (run.root / "alone").string();
        search_path = (run.root / "tools").string();
        fs::create_directories(exec_path);
        fs::create_directories(search_path);
        fs::create_symlink(scripted_directory / alone, run.root / "alone" / alone);
        fs::create_symlink("/bin/cp", run.root / "tools/cp");
        fs::create_symlink("/bin/rm", run.root / "tools/rm");
    }
    const std::vector<std::string> environment = {
        "TESK_EXEC_PATH=" + exec_path,
        "PATH=" + search_path,
        "LC_ALL=C",
        "TMP=" + run.root.string(),
        "MBATWIN_RECORD=" + (run.root / "record/menu").string(),
        "MBATWIN_ANSWER=" + menu.answer,
        "MBATWIN_REMOVES=" + menu.removes,
        "LHA_RECORD=" + (run.root / "record/lha-calls").string(),
        "REAL_LHA=" + real_lha.string(),
    };
    std::vector<std::string> arguments = options;
    arguments.push_back(run.archive_argument);
    run.result = run_process(program, arguments, run.work, environment);
    run.lha_calls = read_file(run.root / "record/lha-calls");
    run.menu_arguments = read_file(run.root / "record/menu.args");
    run.menu_list = read_file(run.root / "record/menu.list");
}

SelectionRun run_selection(const fs::path& archive_source, const std::string& archive_name, const Menu& menu)
{
    SelectionRun run = prepare_selection(archive_source, archive_name);
    run_tesk(run, menu);
    return run;
}

// lha runs in the run's own directory, so it is given the archive's name made
// absolute: the current directory in front of the name as tesk was given it.
std::string absolute_archive(const SelectionRun& run)
{
    return fs::canonical(run.work).string() + "/" + run.archive_argument;
}

std::string extraction_call(const SelectionRun& run, const std::string& wanted)
{
    return "x|-n2|" + absolute_archive(run) + "|" + wanted + "\n";
}

std::string listing_call(const SelectionRun& run)
{
    return "-n2|" + absolute_archive(run) + "\n";
}

using Names = std::vector<std::string>;

void expect_converted(const SelectionRun& run, const fs::path& expected_lod)
{
    EXPECT_EQ(run.result.status, 0) << run.result.standard_output << run.result.standard_error;
    EXPECT_EQ(directory_names(run.work), Names{expected_lod.filename().string()});
    EXPECT_EQ(read_file(run.work / expected_lod.filename()), read_file(expected_lod));
}

void expect_given_up(const SelectionRun& run, const std::string& message)
{
    EXPECT_EQ(run.result.status, 2) << run.result.standard_error;
    EXPECT_TRUE(run.result.standard_output.ends_with(message)) << run.result.standard_output;
    EXPECT_EQ(directory_names(run.work), Names{});
}

TEST(ArchiveSelectionTest, TitlePathTakesTheDocumentNumberFromTheFirstLine)
{
    struct NumberCase {
        std::string answer;
        std::string member;
    };
    const NumberCase cases[] = {
        {"3 " + sjis("三番の文書") + "\n", "OA0003"},
        {"12\n", "OA0012"},
        {"1234 x\n", "OA01234"},
        {"007\n", "OA0007"},
        {"  7\n", "OA0007"},
        {"\t+3 x\n", "OA0003"},
        {"x12\n", "OA0000"},
        {"-\n", "OA0000"},     // a sign without digits
        {"65539\n", "OA0003"},  // wraps as a 16-bit number
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.answer);
        SelectionRun run = run_selection(archives / "titled/DOCS.LZH", "DOCS.LZH", {c.answer});
        expect_converted(run, archives / "titled/expected" / (c.member + ".LOD"));
        EXPECT_EQ(run.lha_calls, extraction_call(run, "OASDIR.TXT") + extraction_call(run, c.member + ".BIN"));
        EXPECT_EQ(run.menu_arguments, title_menu_arguments);
        EXPECT_EQ(run.menu_list, read_file(archives / "titled/OASDIR.TXT"));
        EXPECT_TRUE(run.result.standard_output.starts_with(tesk_message::seeking_title_list)) << run.result.standard_output;
        EXPECT_EQ(run.result.standard_output.find(tesk_message::seeking_second_title_list), std::string::npos);
    }
}

TEST(ArchiveSelectionTest, TitlePathNumberIsASigned16BitValue)
{
    struct NumberCase {
        std::string answer;
        std::string member;
    };
    const NumberCase cases[] = {
        {"-5\n", "OA0-05.BIN"},
        {"32768\n", "OA0-32768.BIN"},
        {"40000\n", "OA0-25536.BIN"},
        {"-32769\n", "OA032767.BIN"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.answer);
        SelectionRun run = run_selection(archives / "titled/DOCS.LZH", "DOCS.LZH", {c.answer});
        expect_given_up(run, tesk_message::member_not_extracted);
        EXPECT_EQ(run.lha_calls, extraction_call(run, "OASDIR.TXT") + extraction_call(run, c.member));
    }
}

TEST(ArchiveSelectionTest, SecondTitlePathTakesTheFirstWord)
{
    struct WordCase {
        std::string answer;
        std::string lod;
        std::string wanted;
    };
    const WordCase cases[] = {
        {"DOC1.BIN " + sjis("一つ目の文書") + "\n", "DOC1.LOD", "DOC1.BIN"},
        {"   DOC2.BIN\n", "DOC2.LOD", "DOC2.BIN"},  // stored in lower case as doc2.bin
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.answer);
        SelectionRun run = run_selection(archives / "pilot/PILOT.LZH", "PILOT.LZH", {c.answer});
        expect_converted(run, archives / "pilot/expected" / c.lod);
        EXPECT_EQ(run.lha_calls, extraction_call(run, "OASDIR.TXT") + extraction_call(run, "MOBPILOT.DAT") +
                                     extraction_call(run, c.wanted));
        EXPECT_EQ(run.menu_arguments, second_title_menu_arguments);
        EXPECT_EQ(run.menu_list, read_file(archives / "pilot/MOBPILOT.DAT"));
        EXPECT_NE(run.result.standard_output.find(tesk_message::seeking_title_list), std::string::npos);
        EXPECT_NE(run.result.standard_output.find(tesk_message::seeking_second_title_list), std::string::npos);
    }
}

TEST(ArchiveSelectionTest, ListingPathOffersTheArchivesListing)
{
    struct LineCase {
        std::string answer;
        std::string lod;
        std::string wanted;
    };
    const LineCase cases[] = {
        {"OA0001.BIN\n", "OA0001.LOD", "OA0001.BIN"},
        {"memo.bin\n", "memo.LOD", "memo.bin"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.answer);
        SelectionRun run = run_selection(archives / "listing/PLAIN.LZH", "PLAIN.LZH", {c.answer});
        expect_converted(run, archives / "listing/expected" / c.lod);
        EXPECT_EQ(run.lha_calls, extraction_call(run, "OASDIR.TXT") + extraction_call(run, "MOBPILOT.DAT") +
                                     listing_call(run) + extraction_call(run, c.wanted));
        EXPECT_EQ(run.menu_arguments, listing_menu_arguments);
        EXPECT_EQ(run.menu_list, read_file(archives / "listing/expected/listing.txt"));
        // Our lha writes its failures on standard error, so the three texts stand on one line.
        EXPECT_TRUE(run.result.standard_output.starts_with(std::string(tesk_message::seeking_title_list) + tesk_message::seeking_second_title_list + tesk_message::no_title_list))
            << run.result.standard_output;
    }
}

TEST(ArchiveSelectionTest, TitlePathsGiveUpWithStatus2AndLeaveNothing)
{
    struct FailureCase {
        fs::path archive;
        Menu menu;
        std::string message;
    };
    const FailureCase cases[] = {
        {archives / "titled/DOCS.LZH", {""}, tesk_message::title_selection_empty},
        {archives / "titled/DOCS.LZH", {"", "", Found::lha_only}, tesk_message::title_selection_empty},  // no menu: the selection file stays empty
        {archives / "titled/DOCS.LZH", {"3\n", "_OASDIR.TXT"}, tesk_message::title_selection_unreadable},
        {archives / "titled/DOCS.LZH", {"5\n"}, tesk_message::member_not_extracted},  // no OA0005.BIN in the archive
        {archives / "pilot/PILOT.LZH", {""}, tesk_message::title_selection_empty},
        {archives / "pilot/PILOT.LZH", {"\n"}, tesk_message::member_not_extracted},  // no word at all
        {archives / "pilot/PILOT.LZH", {"NONE.BIN x\n"}, tesk_message::member_not_extracted},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.archive.filename().string() + " " + c.menu.answer);
        SelectionRun run = run_selection(c.archive, c.archive.filename().string(), c.menu);
        expect_given_up(run, c.message);
        if (c.menu.found == Found::lha_only) {
            EXPECT_NE(run.result.standard_error.find(message_with(platform_message::program_not_found_format, "mbatwin")), std::string::npos);
        }
    }
}

TEST(ArchiveSelectionTest, ReadsOnlyTheFirst1023BytesOfTheSelectionLine)
{
    SelectionRun run = run_selection(archives / "pilot/PILOT.LZH", "PILOT.LZH", {std::string(1100, 'A') + "\n"});
    expect_given_up(run, tesk_message::member_not_extracted);
    EXPECT_TRUE(run.lha_calls.ends_with(extraction_call(run, std::string(1023, 'A')))) << run.lha_calls;
}

TEST(ArchiveSelectionTest, ListingPathGivesUpWithoutAPick)
{
    SelectionRun empty = run_selection(archives / "listing/PLAIN.LZH", "PLAIN.LZH", {""});
    expect_given_up(empty, tesk_message::listing_selection_empty);
    EXPECT_EQ(empty.lha_calls.find(extraction_call(empty, "")), std::string::npos);
    SelectionRun unreadable = run_selection(archives / "listing/PLAIN.LZH", "PLAIN.LZH", {"OA0001.BIN\n", "_OASDIR.TXT"});
    expect_given_up(unreadable, tesk_message::listing_selection_unreadable);
    // Not an archive at all: the listing is empty, and so is the pick.
    SelectionRun not_lzh = run_selection(archives / "broken/NOTLZH.LZH", "NOTLZH.LZH", {""});
    expect_given_up(not_lzh, tesk_message::listing_selection_empty);
    EXPECT_EQ(not_lzh.menu_list, "");
}

// As the interpreter did with "> OASDIR.TXT": the listing is emptied before lha
// is sought, so the menu never offers a list left from before.
TEST(ArchiveSelectionTest, WithoutLhaTheMenuGetsAnEmptyListingAndTheUserALine)
{
    SelectionRun run = prepare_selection(archives / "listing/PLAIN.LZH", "PLAIN.LZH");
    write_file(run.work / "OASDIR.TXT", "OLD.BIN\n");
    run_tesk(run, {"", "", Found::menu_only});
    EXPECT_EQ(run.result.status, 2);
    EXPECT_TRUE(run.result.standard_output.ends_with(tesk_message::listing_selection_empty)) << run.result.standard_output;
    EXPECT_EQ(run.menu_list, "");
    // The user's file of the listing's name is not the listing.
    EXPECT_EQ(directory_names(run.work), Names{"OASDIR.TXT"});
    EXPECT_EQ(read_file(run.work / "OASDIR.TXT"), "OLD.BIN\n");
    EXPECT_EQ(run.result.standard_error, message_with(platform_message::program_not_found_format, "lha"));
    EXPECT_TRUE(run.result.standard_output.starts_with(std::string(tesk_message::seeking_title_list) + tesk_message::seeking_second_title_list + tesk_message::no_title_list))
        << run.result.standard_output;
}

// Our own lha and mbatwin, and no terminal: the menu says in one line why it
// shows nothing. On a file that is no archive it does not even look for a
// terminal, as it would only hide lha's reason.
TEST(ArchiveSelectionTest, OurMenuSaysWhyItShowsNothing)
{
    struct NothingCase {
        std::string archive;
        std::string message;
        std::string standard_error;
    };
    const NothingCase cases[] = {
        {"broken/NOTLZH.LZH", tesk_message::listing_selection_empty, ""},
        {"titled/DOCS.LZH", tesk_message::title_selection_empty, mbatwin_message::terminal_too_small},
    };
    const std::vector<std::string> environment = {"TESK_EXEC_PATH=" + helper_directory.string(), "PATH=/usr/bin:/bin",
                                                  "LC_ALL=C"};
    for (const NothingCase& c : cases) {
        SelectionRun run = prepare_selection(archives / c.archive, fs::path(c.archive).filename());
        run.result = run_process(tesk_program, {run.archive_argument}, run.work, environment);
        expect_given_up(run, c.message);
        // lha names the archive as it is given it: made absolute.
        const std::string not_lzh = message_with(lha_message::not_an_archive_format, absolute_archive(run));
        const std::string standard_error = c.standard_error.empty()
            ? not_lzh + not_lzh + not_lzh + message_with(mbatwin_message::nothing_to_choose_format, "OASDIR.TXT")
            : c.standard_error;
        EXPECT_EQ(run.result.standard_error, standard_error);
    }
}

// A TESK_EXEC_PATH without lha, or an empty one, still leaves the helper
// directory's lha in front of another archiver on PATH.
TEST(ArchiveSelectionTest, TheHelpersLhaComesBeforeOneOnPath)
{
    struct LookupCase {
        const char* what;
        std::string archive;
        bool scripted_menu;
        int status;
    };
    const LookupCase cases[] = {
        {"TESK_EXEC_PATH holding only a menu", "listing/PLAIN.LZH", true, 0},
        // The helper directory's own menu finds no terminal: nothing is chosen.
        {"TESK_EXEC_PATH empty", "titled/DOCS.LZH", false, 2},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        SelectionRun run = prepare_selection(archives / c.archive, fs::path(c.archive).filename());
        fs::create_directories(run.root / "menu");
        fs::create_directories(run.root / "tools");
        fs::create_symlink(scripted_directory / "mbatwin", run.root / "menu/mbatwin");
        write_file(run.root / "tools/lha", "#!/bin/sh\ntouch '" + (run.root / "record/other-lha").string() + "'\nexit 0\n");
        fs::permissions(run.root / "tools/lha", fs::perms::owner_all);
        const std::vector<std::string> environment = {
            "TESK_EXEC_PATH=" + (c.scripted_menu ? (run.root / "menu").string() : ""),
            "PATH=" + (run.root / "tools").string() + ":/usr/bin:/bin",
            "LC_ALL=C",
            "TMP=" + run.root.string(),
            "MBATWIN_RECORD=" + (run.root / "record/menu").string(),
            "MBATWIN_ANSWER=OA0001.BIN\n",
        };
        run.result = run_process(tesk_program, {"-c", run.archive_argument}, run.work, environment);
        EXPECT_EQ(run.result.status, c.status) << run.result.standard_output << run.result.standard_error;
        EXPECT_FALSE(fs::exists(run.root / "record/other-lha"));
        if (c.scripted_menu) {
            EXPECT_EQ(read_file(run.work / "OA0001.LOD"), read_file(archives / "listing/expected/OA0001.LOD"));
        }
    }
}

TEST(ArchiveSelectionTest, ListingPathGoesOnWhenTheMemberCannotBeExtracted)
{
    const std::string cannot_open = message_with(tesk_message::unopened_file_format, "OA0001.BIN");
    // A CRC error leaves no file, and the run ends when it cannot open the document.
    SelectionRun broken = run_selection(archives / "broken/BROKEN.LZH", "BROKEN.LZH", {"OA0001.BIN\n"});
    EXPECT_EQ(broken.result.status, 1);
    EXPECT_TRUE(broken.result.standard_error.ends_with(cannot_open)) << broken.result.standard_error;
    EXPECT_NE(broken.result.standard_error.find(message_with(lha_message::member_crc_error_format, "OA0001.BIN")),
              std::string::npos);
    EXPECT_EQ(directory_names(broken.work), Names{});
}

// An lha that stops at a file's cap (status 2) whatever the header declared:
// the run prints the one cap line and ends with status 2, on the title paths
// and on the listing path alike, and leaves nothing.
TEST(ArchiveSelectionTest, AnExtractionStoppedAtItsCapEndsTheRunWithTheCapLine)
{
    struct CapCase {
        std::string archive;
        std::string answer;
        std::string stopped;  // the file lha stops at
        std::string message;
    };
    const CapCase cases[] = {
        {"titled/DOCS.LZH", "3\n", "OASDIR.TXT", message_with(tesk_message::title_list_too_large_format, "OASDIR.TXT")},
        {"titled/DOCS.LZH", "3\n", "OA0003.BIN", message_with(tesk_message::member_too_large_format, "OA0003.BIN")},
        {"pilot/PILOT.LZH", "DOC1.BIN\n", "MOBPILOT.DAT", message_with(tesk_message::title_list_too_large_format, "MOBPILOT.DAT")},
        {"listing/PLAIN.LZH", "OA0001.BIN\n", "OA0001.BIN", message_with(tesk_message::member_too_large_format, "OA0001.BIN")},
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.archive + " " + c.stopped);
        SelectionRun run = prepare_selection(archives / c.archive, fs::path(c.archive).filename());
        // A wrapper of our lha that stops at the one file.
        const fs::path stopping_lha = run.root / "record/stopping-lha";
        write_file(stopping_lha, "#!/bin/sh\nif [ \"$4\" = '" + c.stopped + "' ]; then exit 2; fi\nexec '" +
                                     (helper_directory / "lha").string() + "' \"$@\"\n");
        fs::permissions(stopping_lha, fs::perms::owner_all);
        run_tesk(run, {c.answer}, {"-c"}, stopping_lha);
        expect_given_up(run, c.message);
        EXPECT_EQ(run.result.standard_output.find(tesk_message::member_not_extracted), std::string::npos);
        EXPECT_TRUE(run.lha_calls.ends_with(extraction_call(run, c.stopped))) << run.lha_calls;
        EXPECT_EQ(directory_names(run.root), (Names{"archives", "record", "work"}));
    }
}

// The selection's work happens in a directory of the run's own: the user's
// files of the work files' names, and of the member's, are never read, replaced
// or deleted, and the member converted is always the archive's own.
TEST(ArchiveSelectionTest, NeverTouchesAFileOfTheUsersOfAWorkFilesName)
{
    struct PlantedCase {
        std::string archive;
        std::string answer;
        std::string member;     // what the run converts, from the archive
        fs::path expected_lod;
    };
    const PlantedCase cases[] = {
        {"titled/DOCS.LZH", "3\n", "OA0003", archives / "titled/expected/OA0003.LOD"},
        {"listing/PLAIN.LZH", "OA0001.BIN\n", "OA0001", archives / "listing/expected/OA0001.LOD"},
    };
    for (const PlantedCase& c : cases) {
        SCOPED_TRACE(c.archive);
        SelectionRun run = prepare_selection(archives / c.archive, fs::path(c.archive).filename());
        write_file(run.work / "OASDIR.TXT", "mine\n");
        write_file(run.work / "_OASDIR.TXT", "mine too\n");
        fs::create_symlink(run.root / "victim/PRIVATE.BIN", run.work / (c.member + ".BIN"));
        fs::create_directories(run.root / "victim");
        fs::copy_file(archives / "titled/members/OA0007.BIN", run.root / "victim/PRIVATE.BIN");
        run_tesk(run, {c.answer});
        EXPECT_EQ(run.result.status, 0) << run.result.standard_output << run.result.standard_error;
        EXPECT_EQ(directory_names(run.work), (Names{c.member + ".BIN", c.member + ".LOD", "OASDIR.TXT", "_OASDIR.TXT"}));
        EXPECT_EQ(read_file(run.work / (c.member + ".LOD")), read_file(c.expected_lod));
        EXPECT_EQ(read_file(run.work / "OASDIR.TXT"), "mine\n");
        EXPECT_EQ(read_file(run.work / "_OASDIR.TXT"), "mine too\n");
        EXPECT_EQ(fs::read_symlink(run.work / (c.member + ".BIN")), run.root / "victim/PRIVATE.BIN");
        EXPECT_EQ(directory_names(run.root), (Names{"archives", "record", "victim", "work"}));
    }
}

// The viewer is told where the member lies, for mob: it is there, under its
// name, while the viewer runs, and gone afterwards.
TEST(ArchiveSelectionTest, TheViewerIsToldTheMembersDirectory)
{
    SelectionRun run = prepare_selection(archives / "titled/DOCS.LZH", "DOCS.LZH");
    const fs::path viewer = run.root / "record/teskv";
    write_file(viewer, "#!/bin/sh\nprintf '%s\\n' \"$TESK_DOCUMENT_DIRECTORY\" > '" + viewer.string() +
                           ".seen'\nls \"$TESK_DOCUMENT_DIRECTORY\" >> '" + viewer.string() + ".seen'\n");
    fs::permissions(viewer, fs::perms::owner_all);
    run_tesk(run, {"3\n"}, {"-m"});
    EXPECT_EQ(run.result.status, 0) << run.result.standard_output << run.result.standard_error;
    const std::string seen = read_file(run.root / "record/teskv.seen");
    EXPECT_TRUE(seen.starts_with(fs::canonical(run.root).string() + "/tesk-archive-")) << seen;
    EXPECT_TRUE(seen.ends_with("\nOA0003.BIN\n")) << seen;
    EXPECT_EQ(directory_names(run.root), (Names{"archives", "record", "work"}));
}

// A directory of its own that cannot be made (TMP names none): one line names
// where, with the system's reason, and nothing is chosen.
TEST(ArchiveSelectionTest, WithoutADirectoryOfItsOwnNothingIsChosen)
{
    SelectionRun run = prepare_selection(archives / "titled/DOCS.LZH", "DOCS.LZH");
    const std::string missing = (run.root / "missing").string();
    const ProcessResult result = run_process(tesk_program, {"-c", run.archive_argument}, run.work,
                                             {"TESK_EXEC_PATH=" + helper_directory.string(), "PATH=/usr/bin:/bin",
                                              "LC_ALL=C", "TMP=" + missing});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.standard_output, message_with(message_with(tesk_message::work_directory_refused_format, missing),
                                                   std::strerror(ENOENT)));
    EXPECT_EQ(directory_names(run.root), (Names{"archives", "record", "work"}));
    EXPECT_EQ(directory_names(run.work), Names{});
}

// An ending signal while the menu runs: the run deletes its work files and its
// directory, and ends by the signal.
TEST(ArchiveSelectionTest, AnEndingSignalDuringTheMenuRemovesTheRunsDirectory)
{
    SelectionRun run = prepare_selection(archives / "titled/DOCS.LZH", "DOCS.LZH");
    const fs::path started = run.root / "record/menu-started";
    write_file(run.root / "record/mbatwin", "#!/bin/sh\ntouch '" + started.string() + "'\nexec sleep 10\n");
    fs::permissions(run.root / "record/mbatwin", fs::perms::owner_all);
    const std::string script = "\"$0\" -c \"$1\" > /dev/null & run=$!\n"
                               "while [ ! -e '" + started.string() + "' ]; do sleep 0.01; done\n"
                               "kill -TERM $run; wait $run; echo $?\n";
    const ProcessResult result = run_process(
        "/bin/sh", {"-c", script, tesk_program.string(), run.archive_argument}, run.work,
        {"TESK_EXEC_PATH=" + (run.root / "record").string() + ":" + helper_directory.string(), "PATH=/usr/bin:/bin",
         "LC_ALL=C", "TMP=" + run.root.string()});
    EXPECT_EQ(result.standard_output, "143\n") << result.standard_error;
    EXPECT_EQ(directory_names(run.root), (Names{"archives", "record", "work"}));
    EXPECT_EQ(directory_names(run.work), Names{});
}

// The menu runs in the run's own directory: a new one in TMP's directory, open
// to the user alone, gone when the run ends.
TEST(ArchiveSelectionTest, TheMenuRunsInADirectoryOfTheRunsOwn)
{
    SelectionRun run = run_selection(archives / "titled/DOCS.LZH", "DOCS.LZH", {"3\n"});
    expect_converted(run, archives / "titled/expected/OA0003.LOD");
    const std::string directory = read_file(run.root / "record/menu.directory");
    const std::string prefix = fs::canonical(run.root).string() + "/tesk-archive-";
    EXPECT_TRUE(directory.starts_with(prefix)) << directory;
    EXPECT_TRUE(directory.ends_with("\n700\n")) << directory;
    EXPECT_EQ(directory_names(run.root), (Names{"archives", "record", "work"}));
}

TEST(ArchiveSelectionTest, ExtractsOnlyBareFileNames)
{
    // "\x81/" is no Shift-JIS character: the '/' still separates.
    for (std::string name : {"../DOC1.BIN", "sub/DOC1.BIN", "/tmp/DOC1.BIN", "..\\DOC1.BIN", "..", ".", "\x81/DOC1.BIN",
                             ".profile", ".DOC1.BIN"}) {
        SCOPED_TRACE(name);
        SelectionRun run = prepare_selection(archives / "pilot/PILOT.LZH", "PILOT.LZH");
        fs::create_directories(run.work / "sub");
        run_tesk(run, {name + " x\n"});
        EXPECT_EQ(run.result.status, 2);
        EXPECT_TRUE(run.result.standard_output.ends_with(tesk_message::member_not_extracted)) << run.result.standard_output;
        EXPECT_EQ(run.lha_calls, extraction_call(run, "OASDIR.TXT") + extraction_call(run, "MOBPILOT.DAT"));
        EXPECT_EQ(directory_names(run.work), Names{"sub"});
        EXPECT_EQ(directory_names(run.work / "sub"), Names{});
        EXPECT_EQ(directory_names(run.root), (Names{"archives", "record", "work"}));
    }
    // 表 ends in the byte 0x5C, and is a name like any other: lha is asked for it.
    const std::string omote = "\x95\x5c.BIN";
    SelectionRun run = run_selection(archives / "pilot/PILOT.LZH", "PILOT.LZH", {omote + "\n"});
    EXPECT_EQ(run.result.status, 2);
    EXPECT_TRUE(run.lha_calls.ends_with(extraction_call(run, omote))) << run.lha_calls;
}

// NAMES.LZH holds a .profile, and its title list offers it: a login script
// planted in the current directory, were it extracted.
TEST(ArchiveSelectionTest, NeverExtractsAHiddenMember)
{
    SelectionRun run = run_selection(archives / "names/NAMES.LZH", "NAMES.LZH", {".profile " + sjis("設定") + "\n"});
    expect_given_up(run, tesk_message::member_not_extracted);
    EXPECT_EQ(run.lha_calls, extraction_call(run, "OASDIR.TXT") + extraction_call(run, "MOBPILOT.DAT"));
    EXPECT_EQ(run.menu_list, read_file(archives / "names/MOBPILOT.DAT"));
    EXPECT_EQ(directory_names(run.root), (Names{"archives", "record", "work"}));
}

TEST(ArchiveSelectionTest, AnArchiveNameStaysOneWordAndAddsNoRedirection)
{
    const std::string name = "my \"old\" 'docs' ^n >x.lzh";
    SelectionRun run = prepare_selection(archives / "listing/PLAIN.LZH", name);
    // Were the name split at its first blank, lha would list this other archive.
    fs::copy_file(archives / "titled/DOCS.LZH", run.archive.parent_path() / "my");
    run_tesk(run, {"memo.bin\n"});
    expect_converted(run, archives / "listing/expected/memo.LOD");
    EXPECT_NE(run.lha_calls.find(listing_call(run)), std::string::npos) << run.lha_calls;
    EXPECT_EQ(run.menu_list, read_file(archives / "listing/expected/listing.txt"));
    EXPECT_EQ(directory_names(run.archive.parent_path()), (Names{"my", name}));
    EXPECT_EQ(directory_names(run.root), (Names{"archives", "record", "work"}));
}

}  // namespace
