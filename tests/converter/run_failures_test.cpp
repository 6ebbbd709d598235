// Each way a run can fail: its message, its status and what it leaves on disk.
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "messages/tesk_messages.hpp"
#include "tests/converter/tesk_process.hpp"
#include "tests/fixture/shift_jis_text.hpp"

namespace {

// The name a run tries first for its temporary file in TMP. When the document itself or a link
// already sits there, the run takes another name, so tests plant things here to force that choice.
constexpr const char* temporary_leaf = "tesktmp.$$$";

using Names = std::vector<std::string>;

// A place with DOC.OAS and a directory for TMP.
RunPlace place_with_document(const std::string& purpose, const std::string& description = two_line_document)
{
    const RunPlace place = fresh_run_place(purpose);
    make_document(place.work / "DOC.OAS", description);
    fs::create_directories(place.root / "tmp");
    return place;
}

std::string tmp_of(const RunPlace& place)
{
    return "TMP=" + (place.root / "tmp").string();
}

}  // namespace

TEST(RunFailuresTest, NoArgumentShowsTheUsage)
{
    const RunPlace place = fresh_run_place("usage");
    const TeskRun run = run_tesk(place, {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, tesk_message::usage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(directory_names(place.work), Names{});
}

TEST(RunFailuresTest, OnlyAnOptionOrOnlyAnAtNamesAnEmptyDocument)
{
    const RunPlace place = fresh_run_place("empty-name");
    // Each argument is taken as an option or a definition file name, which leaves the document
    // name empty. The run still prints its progress line with that empty name, so out is checked
    // as well as err.
    for (const char* argument : {"-c", "@tesk.DEF"}) {
        const TeskRun run = run_tesk(place, {argument});
        EXPECT_EQ(run.status, 1) << argument;
        EXPECT_EQ(run.err, could_not_open("")) << argument;
        EXPECT_TRUE(run.out.starts_with(message_with(tesk_message::lod_progress_format, ""))) << argument;
        EXPECT_EQ(directory_names(place.work), Names{}) << argument;
    }
}

TEST(RunFailuresTest, DocumentThatCannotBeOpened)
{
    const RunPlace place = place_with_document("no-document");
    // On Linux a directory can be opened for reading and fails only when read, so FOLDER checks
    // that it is turned away with the same message as a missing file.
    fs::create_directory(place.work / "FOLDER");
    for (const char* document : {"MISSING.OAS", "FOLDER"}) {
        const TeskRun run = run_tesk(place, {"-ci", document}, {tmp_of(place)});
        EXPECT_EQ(run.status, 1) << document;
        EXPECT_EQ(run.err, could_not_open(document));
        // The parentheses are needed: the preprocessor does not treat braces as grouping, so the
        // comma between the names would split the macro's arguments.
        EXPECT_EQ(directory_names(place.work), (Names{"DOC.OAS", "FOLDER"})) << document;
        EXPECT_EQ(directory_names(place.root / "tmp"), Names{}) << document;
    }
}

TEST(RunFailuresTest, OutputFileThatCannotBeOpened)
{
    const RunPlace place = place_with_document("no-output");
    // A directory in the place of the output makes opening it for writing fail with EISDIR,
    // whoever runs the test; a read-only file would not stop root.
    fs::create_directory(place.work / "DOC.LOD");
    const TeskRun run = run_tesk(place, {"-ci", "DOC.OAS"}, {tmp_of(place)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, tesk_message::output_open_failure + sjis("DOC.LODを作成できません: ") + std::strerror(EISDIR) + "\n");
    EXPECT_TRUE(fs::is_empty(place.work / "DOC.LOD"));
    EXPECT_EQ(directory_names(place.root / "tmp"), Names{});
    EXPECT_EQ(viewer_arguments(place), "");
}

TEST(RunFailuresTest, AnOutputThatIsTheDocumentItselfIsNeverEmptied)
{
    const RunPlace place = place_with_document("output-is-document");
    // The output name is the document name with the ending .LOD, so for DOC.LOD the two are one
    // file. Opening it for writing in the usual way would empty it before it was read.
    fs::rename(place.work / "DOC.OAS", place.work / "DOC.LOD");
    const std::string document = read_file(place.work / "DOC.LOD");
    const TeskRun run = run_tesk(place, {"-c", "DOC.LOD"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, tesk_message::output_open_failure + sjis("DOC.LODは変換する文書そのものです\n"));
    EXPECT_EQ(read_file(place.work / "DOC.LOD"), document);

    // A document at the temporary file's name: the text goes to a file of a
    // name of its own beside it, which goes when the viewer has ended.
    fs::rename(place.work / "DOC.LOD", place.root / "tmp" / temporary_leaf);
    const TeskRun viewed = run_tesk(place, {"-i", (place.root / "tmp" / temporary_leaf).string()}, {tmp_of(place)});
    EXPECT_EQ(viewed.status, 0) << viewed.err;
    // The converted text ends with the document name as given on the command line, so the last
    // line tells which document the viewer showed.
    EXPECT_EQ(text_file_lines(viewer_shown(place)).back(), (place.root / "tmp" / temporary_leaf).string());
    EXPECT_NE(viewer_arguments(place).find((place.root / "tmp/tesktmp.").string()), std::string::npos);
    EXPECT_EQ(read_file(place.root / "tmp" / temporary_leaf), document);
    EXPECT_EQ(directory_names(place.root / "tmp"), Names{temporary_leaf});
}

TEST(RunFailuresTest, TemporaryFileThatCannotBeOpenedLeavesNoFile)
{
    const RunPlace place = place_with_document("no-temporary");
    const TeskRun run = run_tesk(place, {"-ci", "DOC.OAS"}, {"TMP=" + (place.root / "missing").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, tesk_message::temporary_open_failure);
    EXPECT_EQ(directory_names(place.work), (Names{"DOC.OAS"}));
    EXPECT_EQ(viewer_arguments(place), "");
}

TEST(RunFailuresTest, PlantedLinkNamedLikeTheTemporaryFileIsNotFollowed)
{
    // The run goes on with a file of a name of its own, and the link stays.
    const RunPlace place = place_with_document("planted-link");
    const fs::path tmp = place.root / "tmp";
    write_file(place.root / "victim", "precious");
    // The two targets catch two kinds of damage: writing through the link to victim would destroy
    // its content, and writing through the dangling link to nowhere would create a file there.
    for (const char* planted : {"victim", "nowhere"}) {
        fs::create_symlink(place.root / planted, tmp / temporary_leaf);
        const TeskRun run = run_tesk(place, {"DOC.OAS"}, {tmp_of(place)});
        EXPECT_EQ(run.status, 0) << planted << run.err;
        EXPECT_EQ(text_file_lines(viewer_shown(place)).back(), "DOC.OAS") << planted;
        EXPECT_TRUE(fs::is_symlink(tmp / temporary_leaf)) << planted;
        EXPECT_EQ(directory_names(tmp), Names{temporary_leaf}) << planted;
        fs::remove(tmp / temporary_leaf);
    }
    EXPECT_EQ(read_file(place.root / "victim"), "precious");
    EXPECT_FALSE(fs::exists(place.root / "nowhere"));
}

TEST(RunFailuresTest, LeftOverTemporaryFileOfOurOwnIsEmptiedAndReused)
{
    const RunPlace place = place_with_document("left-over");
    // If the file were reused without being emptied, the x's past the end of a shorter new text
    // would follow it, and DOC.OAS would not be the last line.
    write_file(place.root / "tmp" / temporary_leaf, std::string(5000, 'x'));
    const TeskRun run = run_tesk(place, {"DOC.OAS"}, {tmp_of(place)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_file_lines(viewer_shown(place)).back(), "DOC.OAS");
    // An empty directory also shows that the old file itself was used: had the run chosen another
    // name, the left-over one would still be here.
    EXPECT_EQ(directory_names(place.root / "tmp"), Names{});
}

TEST(RunFailuresTest, TwoRunsAtOnceEachShowTheirOwnText)
{
    // The first run's viewer starts a second run in the same TMP while it shows
    // its own file, and copies that file only once the second run has ended.
    const RunPlace place = place_with_document("two-runs");
    make_document(place.work / "OTHER.OAS", two_line_document);
    // The outer viewer finds INNER empty and starts the second run with INNER=inner set for that
    // command alone. The second viewer inherits it, so it starts no third run and writes
    // shown-inner. The outer shell still has INNER empty, and ${INNER:-outer} makes its copy
    // shown-outer.
    write_file(place.helpers / "teskv", "#!/bin/sh\n"
                                        "if [ -z \"$INNER\" ]; then INNER=inner '" TESK_PROGRAM "' OTHER.OAS; fi\n"
                                        "cat -- \"$1\" > '" + (place.records / "shown-").string() + "'\"${INNER:-outer}\"\n");
    const TeskRun run = run_tesk(place, {"DOC.OAS"}, {tmp_of(place)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_file_lines(read_file(place.records / "shown-outer")).back(), "DOC.OAS");
    EXPECT_EQ(text_file_lines(read_file(place.records / "shown-inner")).back(), "OTHER.OAS");
    EXPECT_EQ(directory_names(place.root / "tmp"), Names{});
}

TEST(RunFailuresTest, DefinitionFileThatCannotBeReadLeavesNoTextFile)
{
    const RunPlace place = place_with_document("definition");
    std::string short_definition = read_file(shipped_definition_file());
    // The cut at 47 * 58 = 2726 bytes falls between two lines, so what is wrong is the number of
    // lines and not a broken one.
    short_definition.resize(47 * 58);  // 47 lines of 56 bytes and CR LF
    write_file(place.work / "SHORT.DEF", short_definition);
    fs::create_directory(place.work / "FOLDER.DEF");
    struct DefinitionCase {
        std::string name;
        std::string message;
    };
    const std::vector<DefinitionCase> cases{
        {"MISSING.DEF", could_not_open("MISSING.DEF")},
        {"FOLDER.DEF", could_not_open("FOLDER.DEF")},
        {"", could_not_open("")},
        {"SHORT.DEF", definition_unreadable},
    };
    for (const DefinitionCase& c : cases) {
        const TeskRun run = run_tesk(place, {"-ci", "@" + c.name, "DOC.OAS"}, {tmp_of(place)});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, c.message) << c.name;
        EXPECT_EQ(directory_names(place.work), (Names{"DOC.OAS", "FOLDER.DEF", "SHORT.DEF"})) << c.name;
        EXPECT_EQ(directory_names(place.root / "tmp"), Names{}) << c.name;
        EXPECT_EQ(viewer_arguments(place), "") << c.name;
    }
}

TEST(RunFailuresTest, NotAnOasysDocumentLeavesNoTextFileAndAnEarlierLodAsItWas)
{
    const RunPlace place = place_with_document("not-oasys");
    write_file(place.work / "DOC.OAS", "OASIS and not OASYS");
    // The order matters: the round without an earlier DOC.LOD must come first, since the file
    // written in the second round stays in the shared place.
    for (const bool earlier : {false, true}) {
        if (earlier)
            write_file(place.work / "DOC.LOD", "an earlier good text\r\n");
        const TeskRun run = run_tesk(place, {"-ci", "DOC.OAS"}, {tmp_of(place)});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.ends_with("to DOC.LOD \n" + not_an_oasys_document)) << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(directory_names(place.work), earlier ? (Names{"DOC.LOD", "DOC.OAS"}) : Names{"DOC.OAS"});
        if (earlier) {
            EXPECT_EQ(read_file(place.work / "DOC.LOD"), "an earlier good text\r\n");
        }
        EXPECT_EQ(directory_names(place.root / "tmp"), Names{});
        EXPECT_EQ(viewer_arguments(place), "");
    }
}

TEST(RunFailuresTest, MissingAttributeRecordGivesTheLineWithoutAttributesAndStatus3)
{
    // K = M = 2: 9-byte records, 113 slots; the last holds a line whose
    // attribute record would be slot 0 of a block the file does not hold.
    std::string description = "record_cells 2\nline_cells 2\nlast_block_records 113\n";
    // Slots 0 to 111 take AB and 111 blank lines, so that the CD line lands in slot 112, the last
    // of 113. Those 113 records of 9 bytes make 1017 bytes, and one more would pass 1024, so the
    // attribute record would belong to the next block.
    for (int slot = 0; slot < 112; ++slot)
        description += "line \"" + std::string(slot == 0 ? "AB" : "  ") + "\"\n";
    // 2048 bytes are blocks 0 and 1 of 1024 bytes each, so block 2 is declared but cut away.
    description += "line \"CD\" attributes 00 00\nlast_block 2\ntruncate 2048\n";
    const RunPlace place = place_with_document("attribute-missing", description);
    const TeskRun run = run_tesk(place, {"-ci", "DOC.OAS"}, {tmp_of(place)});
    // Status 3 marks text that is delivered but incomplete: unlike the failures with status 1,
    // DOC.LOD is kept and the viewer runs.
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, early_end("DOC.OAS", 1, 2));
    const std::vector<std::string> lines = text_file_lines(read_file(place.work / "DOC.LOD"));
    // One line before the text, 113 document lines and the closing name make 115, so slot n stands
    // at lines[n + 1]: slot 0 at 1 and slot 112 at 113.
    ASSERT_EQ(lines.size(), 115u);
    EXPECT_EQ(lines[1], "AB");
    EXPECT_EQ(lines[113], "CD");
    EXPECT_EQ(lines.back(), "DOC.OAS");
    EXPECT_EQ(viewer_shown(place), read_file(place.work / "DOC.LOD"));
    EXPECT_FALSE(fs::exists(place.root / "tmp" / temporary_leaf));
}

TEST(RunFailuresTest, NamesTooLongAreRejectedWhereTheyAreTaken)
{
    const RunPlace place = place_with_document("too-long");
    // PATH_MAX counts the terminating null, so a name of PATH_MAX characters is one too long.
    const std::string long_name(PATH_MAX, 'n');
    struct LongCase {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string what;
    };
    // The last case has a document name that fits, with PATH_MAX - 3 characters. Adding the four
    // of .LOD gives PATH_MAX + 1, so only the derived output name is too long.
    const std::vector<LongCase> cases{
        {{"-c", long_name}, {}, tesk_message::document_name_label},
        {{"-c", "@" + long_name, "DOC.OAS"}, {}, tesk_message::definition_file_name_label},
        {{"-ccccccccccccccccccc" "c", "DOC.OAS"}, {}, tesk_message::option_argument_label},
        {{"-ci", "DOC.OAS"}, {"TMP=" + long_name}, "TMP"},
        {{"-cj", std::string(PATH_MAX - 3, 'n')}, {}, tesk_message::output_file_name_label},
    };
    for (const LongCase& c : cases) {
        const TeskRun run = run_tesk(place, c.arguments, c.environment);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(message_start_with(tesk_message::name_too_long_format, c.what)), std::string::npos)
            << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(directory_names(place.work), Names{"DOC.OAS"}) << c.what;
    }
}

TEST(RunFailuresTest, LongestOptionArgumentFits)
{
    const RunPlace place = place_with_document("long-option");
    // The counterpart to the rejected option argument in the test before. A repeated letter has
    // the effect of one, so this run writes DOC.LOD as a plain -c does.
    const TeskRun run = run_tesk(place, {"-cccccccccccccccccc", "DOC.OAS"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(place.work / "DOC.LOD"));
}

// TMP on a file system of its own that holds 4 KiB, mounted for the run alone
// (a mount namespace of its own, as its root in a user namespace).
constexpr const char* small_tmp_script =
    "exec unshare -rm /bin/sh -c 'mount -t tmpfs -o size=4k tmpfs \"$TMP\" || exit 99; exec \"$0\" \"$@\"' \"$0\" \"$@\"";

// With -cm and a full TMP, the .LOD is complete but the temporary file is
// not: the run fails, so the earlier .LOD stays as it was and no new one is put
// in its place.
TEST(RunFailuresTest, AFullTmpLeavesTheEarlierLodInPlace)
{
    // The command also fails where unshare is absent or the system forbids user namespaces to this
    // user; the test is then skipped rather than failed.
    if (std::system("unshare -rm true 2>/dev/null") != 0)
        GTEST_SKIP() << "no user and mount namespaces here";
    std::string description = "record_cells 40\nline_cells 40\ntitle \"題\"\n";
    // 200 lines of 40 characters are 8000 bytes before line ends, about twice the 4096 that the
    // mounted TMP holds.
    for (int n = 0; n < 200; ++n)
        description += "line \"" + std::string(40, 'x') + "\"\n";
    const RunPlace place = place_with_document("tmp-full", description + "last_block_records 8\n");
    write_file(place.work / "DOC.LOD", "an earlier good text\r\n");
    // The script exits with 99 if the mount fails, which the check for status 1 tells from a
    // failed write. The mount is visible only to the run, so the tmp directory is not listed
    // afterwards.
    const TeskRun run = run_tesk_from_script(place, small_tmp_script, {"-cm", "DOC.OAS"}, {tmp_of(place)});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, message_with(tesk_message::write_failure_format, (place.root / "tmp" / temporary_leaf).string()));
    EXPECT_EQ(viewer_arguments(place), "");
    EXPECT_EQ(directory_names(place.work), (Names{"DOC.LOD", "DOC.OAS"}));
    EXPECT_EQ(read_file(place.work / "DOC.LOD"), "an earlier good text\r\n");
}

TEST(RunFailuresTest, AnOutputThatCannotBeWrittenWholeIsAFailure)
{
    // 40 lines of 40 characters: more than the disk takes. The viewer would
    // cover the message: after a failure it is not started. An earlier DOC.LOD
    // stays as it was, and no part of the new text is left anywhere.
    std::string description = "record_cells 40\nline_cells 40\ntitle \"題\"\n";
    for (int n = 0; n < 40; ++n)
        description += "line \"" + std::string(40, 'x') + "\"\n";
    const RunPlace place = place_with_document("disk-full", description + "last_block_records 4\n");
    write_file(place.work / "DOC.LOD", "an earlier good text\r\n");
    struct FullDiskCase {
        const char* options;
        std::string err;
    };
    const std::string lod_cut = message_with(tesk_message::write_failure_format, "DOC.LOD");
    // With -ci both files are cut short, and the message for DOC.LOD comes before the one for the
    // temporary file.
    const FullDiskCase cases[] = {
        {"-c", lod_cut},
        {"-ci", lod_cut + message_with(tesk_message::write_failure_format, (place.root / "tmp" / temporary_leaf).string())},
    };
    // Both cases share one place, so the second also relies on the first having left DOC.LOD as it
    // was and tmp empty.
    for (const FullDiskCase& c : cases) {
        const TeskRun run = run_tesk_on_a_full_disk(place, {c.options, "DOC.OAS"}, {tmp_of(place)});
        EXPECT_EQ(run.status, 1) << c.options;
        EXPECT_EQ(run.err, c.err) << c.options;
        EXPECT_EQ(viewer_arguments(place), "") << c.options;
        EXPECT_EQ(directory_names(place.work), (Names{"DOC.LOD", "DOC.OAS"})) << c.options;
        EXPECT_EQ(read_file(place.work / "DOC.LOD"), "an earlier good text\r\n") << c.options;
        EXPECT_EQ(directory_names(place.root / "tmp"), Names{}) << c.options;
    }
}
