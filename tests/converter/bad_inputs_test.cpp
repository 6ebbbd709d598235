// The bad inputs a user may hand tesk, by mistake or on purpose: broken and
// hostile documents, definition files and archives. Each runs the real tesk and
// checks its message, its exit status, what it leaves on disk, and that nothing
// else in its directories was touched.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "messages/lha_messages.hpp"
#include "messages/platform_messages.hpp"
#include "platform/limits.hpp"
#include "tests/converter/tesk_process.hpp"

namespace {

const std::string geta = sjis("〓");
const std::string full_width_space = sjis("　");
const std::string title_cells = sjis("題");
const std::string honbun = sjis("本文");
constexpr const char* temporary_leaf = "tesktmp.$$$";

std::string repeated(const std::string& piece, int count)
{
    std::string out;
    for (int n = 0; n < count; ++n)
        out += piece;
    return out;
}

// The first line of every text file: the bracketed title (題 and 24 full-width
// spaces), edition 1 and the width.
std::string header_line(int width)
{
    return sjis("『") + title_cells + repeated(full_width_space, 24) + sjis("』  第1版  ") + std::to_string(width) +
           sjis("半角文字／行");
}

// Every file under root with its bytes (directories as "<dir>").
using Tree = std::map<std::string, std::string>;

Tree tree_of(const fs::path& root)
{
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        tree[name] = entry.is_directory() ? "<dir>"
                     : fs::is_symlink(entry) ? "<link>"
                     : entry.is_fifo()       ? "<fifo>"
                                             : read_file(entry.path());
    }
    return tree;
}

// The tree as it was, with the files the run is meant to leave written over it.
Tree tree_with(Tree tree, const std::map<std::string, std::optional<std::string>>& changes)
{
    for (const auto& [name, contents] : changes) {
        if (contents)
            tree[name] = *contents;
        else
            tree.erase(name);
    }
    return tree;
}

// The record files of the stand-in viewer are the run's own, never a bystander.
void drop_viewer_records(Tree& tree)
{
    std::erase_if(tree, [](const auto& entry) { return entry.first.starts_with("records/"); });
}

std::string lines_of_text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

struct Expected {
    int status = 0;
    std::string out_ending;            // what standard output ends with
    std::string err;                   // standard error, whole
    std::optional<std::string> lod;    // DOC.LOD, or none at all
    bool viewer_started = false;
};

// A place with TMP, a bystander file in every directory, and DOC.OAS.
RunPlace place_for(const std::string& purpose)
{
    const RunPlace place = fresh_run_place(purpose);
    fs::create_directories(place.root / "tmp");
    for (const fs::path& dir : {place.root, place.work, place.root / "tmp"})
        write_file(dir / "bystander.txt", "left alone\n");
    return place;
}

// Runs tesk -ci with the arguments and checks every part of the outcome.
void expect_run(const RunPlace& place, const std::vector<std::string>& arguments, const Expected& expected,
                const std::vector<std::string>& changes = {})
{
    Tree before = tree_of(place.root);
    std::vector<std::string> environment = {"TMP=" + (place.root / "tmp").string()};
    environment.insert(environment.end(), changes.begin(), changes.end());
    const TeskRun run = run_tesk(place, arguments, environment);
    EXPECT_EQ(run.status, expected.status) << run.err;
    EXPECT_TRUE(run.out.ends_with(expected.out_ending)) << run.out;
    EXPECT_EQ(run.err, expected.err);
    Tree after = tree_of(place.root);
    drop_viewer_records(before);
    drop_viewer_records(after);
    EXPECT_EQ(after, tree_with(before, {{"work/DOC.LOD", expected.lod}}));
    EXPECT_EQ(!viewer_arguments(place).empty(), expected.viewer_started);
}

struct DocumentCase {
    std::string name;
    std::string description;  // for make_oasys_document; empty: bytes
    std::string bytes;
    Expected expected;
};

// A completed run: the text files hold these lines and then the document's name;
// the viewer was shown the temporary file, which is gone.
Expected converted(const std::vector<std::string>& lines)
{
    std::vector<std::string> all = lines;
    all.push_back("DOC.OAS");
    return {0, "", "", lines_of_text(all), true};
}

// A document that ends early: the text files hold what could be recovered and
// the closing lines, the viewer has shown them, and one line tells of the end.
Expected damaged(const std::vector<std::string>& lines, int blocks_read, std::optional<int> block_count)
{
    Expected expected = converted(lines);
    expected.status = 3;
    expected.err = early_end("DOC.OAS", blocks_read, block_count);
    return expected;
}

// Not an OASYS document: the red message on standard output, and no text file.
Expected refused_document()
{
    return {1, not_an_oasys_document, "", std::nullopt, false};
}

std::string numbered_lines(int first, int last)
{
    std::string description;
    for (int n = first; n <= last; ++n)
        description += "line \"L" + std::string(n < 10 ? "00" : "0") + std::to_string(n) + "\"\n";
    return description;
}

std::vector<std::string> numbered_text(int first, int last)
{
    std::vector<std::string> lines;
    for (int n = first; n <= last; ++n)
        lines.push_back("L" + std::string(n < 10 ? "00" : "0") + std::to_string(n));
    return lines;
}

std::vector<std::string> plus(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// A slot the document leaves unused holds zero bytes: 40 cells of 00 00, each the geta mark.
const std::string zero_slot_line = repeated(geta, 40);

}  // namespace

TEST(BadInputsTest, Documents)
{
    const std::string wide = "record_cells 40\nline_cells 40\ntitle \"題\"\n";
    const std::string narrow = "record_cells 4\ntitle \"題\"\nline \"本文\"\nlast_block_records 1\n";
    const std::vector<DocumentCase> cases = {
        {"empty", "", "", refused_document()},
        {"one byte", "", "O", refused_document()},
        // The header area alone: the walk meets the end of the file at its first block.
        {"header only", "record_cells 4\nline_cells 4\ntitle \"題\"\n", "", converted({header_line(8)})},
        // 12 slots of 85 bytes a block. The second block is cut after 500 bytes:
        // its whole records are converted.
        {"cut mid-block", wide + numbered_lines(1, 14) + "last_block_records 2\ntruncate 2548\n", "",
         damaged(plus({header_line(80)}, numbered_text(1, 14)), 1, 2)},
        // A record cut by the end is not converted.
        {"cut inside a record", wide + numbered_lines(1, 14) + "last_block_records 2\ntruncate 2173\n", "",
         damaged(plus({header_line(80)}, numbered_text(1, 13)), 1, 2)},
        // Line 12 takes the block's last slot; its attribute record (shifting its
        // first cell) would stand in the next block. Without it, the line is
        // converted as if its attributes were zero.
        {"attribute record's block missing", wide + numbered_lines(1, 11) + "line \"L012\" attributes 80\n" +
         numbered_lines(13, 14) + "truncate 2048\n", "", damaged(plus({header_line(80)}, numbered_text(1, 12)), 1, 2)},
        {"attribute record cut", wide + numbered_lines(1, 11) + "line \"L012\" attributes 80\n" + numbered_lines(13, 14) +
         "truncate 2088\n", "", damaged(plus({header_line(80)}, numbered_text(1, 12)), 1, 2)},
        {"cut inside the header", wide + numbered_lines(1, 3) + "truncate 600\n", "", damaged({header_line(80)}, 0, 1)},
        // Cut behind the title, before the block numbers: no count.
        {"cut inside the header before its block numbers", wide + numbered_lines(1, 3) + "truncate 320\n", "",
         damaged({header_line(80)}, 0, std::nullopt)},
        // At a block boundary before a count from block numbers in order: from
        // the first to the last, or to one past the last. Out of order, the
        // numbers give no count, and the end of the file is the walk's end.
        {"ends at a block boundary before its count", wide + numbered_lines(1, 14) + "last_block 10\ntruncate 2048\n", "",
         damaged(plus({header_line(80)}, numbered_text(1, 12)), 1, 10)},
        {"ends at a block boundary before its end number",
         wide + numbered_lines(1, 14) + "first_block 3\nend_block 7\ntruncate 2048\n", "",
         damaged(plus({header_line(80)}, numbered_text(1, 12)), 1, 4)},
        {"ends at a block boundary, its end number below its first",
         wide + numbered_lines(1, 14) + "first_block 7\nend_block 3\ntruncate 2048\n", "",
         converted(plus({header_line(80)}, numbered_text(1, 12)))},
        {"cut mid-block, its block numbers out of order",
         wide + numbered_lines(1, 14) + "first_block 5\nlast_block 3\nlast_block_records 2\ntruncate 2548\n", "",
         damaged(plus(plus({header_line(80)}, numbered_text(1, 14)), std::vector<std::string>(3, zero_slot_line)), 1,
                 std::nullopt)},
        // Blocks 5 to 3: the count wraps to 65535, and the walk ends at the end of the file.
        {"wrapped block count", wide + numbered_lines(1, 14) + "first_block 5\nlast_block 3\n", "",
         converted(plus(plus({header_line(80)}, numbered_text(1, 14)), std::vector<std::string>(10, zero_slot_line)))},
        // M > K: a line holds its record's cells, no more. K = 0: records of 5
        // trailer bytes, 204 slots, and empty lines.
        {"K = 0", "record_cells 0\nline_cells 4\ntitle \"題\"\nnew_block\nlast_block_records 3\n", "",
         converted({header_line(8), "", "", ""})},
        {"M > K", narrow + "line_cells 8\n", "", converted({header_line(16), honbun})},
        {"M = 255", narrow + "line_cells 255\n", "", converted({header_line(510), honbun})},
        // 20 blocks of 204 empty records, each once 255 geta marks.
        {"K = 0, M = 255", "record_cells 0\nline_cells 255\ntitle \"題\"\n" + repeated("new_block\n", 20) +
         "last_block 20\nlast_block_records 204\n", "",
         converted(plus({header_line(510)}, std::vector<std::string>(20 * 204, "")))},
        // More slots claimed than a block has: the walk ends when they run out.
        {"last_block_records past the slots", wide + numbered_lines(1, 5) + "last_block_records 200\n", "",
         converted(plus(plus({header_line(80)}, numbered_text(1, 5)), std::vector<std::string>(7, zero_slot_line)))},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunPlace place = place_for("bad-document");
        if (c.description.empty())
            write_file(place.work / "DOC.OAS", c.bytes);
        else
            make_document(place.work / "DOC.OAS", c.description);
        expect_run(place, {"-ci", "DOC.OAS"}, c.expected);
        // However wide its lines claim to be, a document gives at most twice its
        // size in text, and the header and closing lines.
        const std::size_t size = fs::file_size(place.work / "DOC.OAS");
        if (c.expected.lod) {
            EXPECT_LE(fs::file_size(place.work / "DOC.LOD"), 2 * size + 4096);
        }
        fs::remove_all(place.root);
    }
}

namespace {

// Runs tesk with the arguments in the work directory: as root, as the user
// nobody of the group nogroup alone, from a copy in bin/ that nobody can reach
// wherever the build lies.
ProcessResult run_tesk_as_a_user(const RunPlace& place, std::vector<std::string> arguments)
{
    fs::path program = TESK_PROGRAM;
    if (geteuid() == 0) {
        const fs::path copy = place.root / "bin/tesk";
        fs::create_directories(copy.parent_path());
        fs::copy_file(program, copy);
        fs::copy_file(shipped_definition_file(), copy.parent_path() / "tesk.DEF");
        arguments.insert(arguments.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", copy.string()});
        program = "/usr/bin/setpriv";
    }
    return run_process(program, arguments, place.work,
                       {"PATH=/usr/bin:/bin", "LC_ALL=C", "TESK_EXEC_PATH=" + place.helpers.string(),
                        "TMP=" + (place.root / "tmp").string()});
}

struct stat status_of(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

}  // namespace

// A document the user may not read, a directory the user may not write in. The
// .LOD's message is followed by a line naming the file and the system's reason.
TEST(BadInputsTest, WithoutTheRight)
{
    struct RightCase {
        std::string name;
        fs::path taken_from;  // in the work directory
        fs::perms left;
        std::string err;
    };
    const fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const std::vector<RightCase> cases = {
        {"a document the user may not read", "DOC.OAS", fs::perms::none, could_not_open("DOC.OAS")},
        {"a directory the user may not write in", ".", read_only,
         tesk_message::output_open_failure + sjis("DOC.LODを作成できません: ") + std::strerror(EACCES) + "\n"},
    };
    for (const RightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunPlace place = place_for("without-the-right");
        make_document(place.work / "DOC.OAS", two_line_document);
        const Tree before = tree_of(place.root);
        fs::permissions(place.work / c.taken_from, c.left);
        const ProcessResult run = run_tesk_as_a_user(place, {"-ci", "DOC.OAS"});
        fs::permissions(place.work / c.taken_from, fs::perms::owner_all | read_only);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.standard_error, c.err);
        Tree after = tree_of(place.root);
        std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("bin"); });
        EXPECT_EQ(after, before);
        fs::remove_all(place.root);
    }
}

TEST(BadInputsTest, DefinitionFiles)
{
    const std::string shipped = read_file(shipped_definition_file());
    std::string end_mark_in_line_30 = shipped;
    end_mark_in_line_30[29 * 58 + 20] = '\x1a';
    // 49 lines of 2000 bytes: read in pieces, so line 49 is a piece of line 25, a
    // name no program has: the run completes without a viewer.
    const std::string long_lines = repeated(std::string(2000, 'x') + "\r\n", 49);
    // Bytes of every value but the end mark, in lines of 50; the same with the end mark in line 20.
    std::string garbage;
    unsigned state = 12345;
    for (int n = 0; n < 3000; ++n) {
        state = state * 1103515245 + 12345;
        const char byte = static_cast<char>(state >> 16);
        garbage += n % 50 == 49 ? '\n' : (byte == '\x1a' || byte == '\n') ? '\xff' : byte;
    }
    std::string garbage_ended = garbage;
    garbage_ended[1000] = '\x1a';
    // Line 49 of the garbage names a viewer no program has.
    garbage.replace(48 * 50, 49, "no-such-viewer" + std::string(35, ' '));
    const std::string forty_eight_lines = shipped.substr(0, 48 * 58);

    const std::string converted_text = lines_of_text(
        {header_line(8), std::string(kana_without_marks), std::string(second_line), "DOC.OAS"});
    const Expected refused{1, "", definition_unreadable, std::nullopt, false};
    // The text written whole, the .LOD in place, but nothing shown.
    const auto not_shown = [&](const std::string& command) {
        return Expected{4, "", viewer_not_started(command), converted_text, false};
    };
    struct DefinitionCase {
        std::string name;
        std::string contents;
        Expected expected;
        std::vector<std::string> environment = {};
    };
    const std::vector<DefinitionCase> cases = {
        {"0x1A inside line 30", end_mark_in_line_30, refused},
        // Line 49 is the 49th piece: 1023 bytes of x.
        {"2000-byte lines", long_lines, not_shown(std::string(1023, 'x'))},
        {"binary garbage", garbage, not_shown("no-such-viewer" + std::string(35, ' '))},
        {"binary garbage with an end mark", garbage_ended, refused},
        // Line 49 is one program name, blanks and all: never split.
        {"line 49 a viewer and an option", forty_eight_lines + "teskv -R\r\n", not_shown("teskv -R")},
        {"an empty line 49", forty_eight_lines + "\r\n", not_shown("")},
        // PAGER is split at blanks: its first word names the program.
        {"PAGER naming no program", forty_eight_lines, not_shown("absent-pager -R"), {"PAGER=absent-pager -R"}},
    };
    for (const DefinitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunPlace place = place_for("bad-definition");
        make_document(place.work / "DOC.OAS", two_line_document);
        write_file(place.work / "BAD.DEF", c.contents);
        expect_run(place, {"-ci", "@BAD.DEF", "DOC.OAS"}, c.expected, c.environment);
        fs::remove_all(place.root);
    }
}

// What the console cannot take, or the system will not let grow, never costs
// the text: a standard output and error whose reader has gone (SIGPIPE from
// the first message on), and a limit on the size of a file (SIGXFSZ as the
// shell left it, at its default), which fails like a full disk.
TEST(BadInputsTest, ConsoleGoneAndFileSizeLimit)
{
    // The run's standard output and error: a FIFO whose only reader has gone
    // before tesk starts, so that every write to them fails.
    const std::string into_a_pipe_without_reader =
        "mkfifo ../pipe && exec 4<>../pipe 5>../pipe 4<&- && rm ../pipe && exec \"$0\" \"$@\" >&5 2>&5";
    const std::string files_limited_to_512_bytes = "trap - XFSZ; ulimit -f 1; exec \"$0\" \"$@\"";
    const std::string converted_text = lines_of_text(
        {header_line(8), std::string(kana_without_marks), std::string(second_line), "DOC.OAS"});
    struct LimitCase {
        std::string name;
        std::string script;
        std::string document;
        int status = 0;
        std::optional<std::string> lod;
        bool viewer_started = false;
        bool write_failures = false;  // standard error tells that both text files could not be written
    };
    const std::vector<LimitCase> cases = {
        {"standard output and error a pipe without reader", into_a_pipe_without_reader, two_line_document, 0,
         converted_text, true},
        // The status still says what became of the text: two whole records are recovered.
        {"a damaged document, into a pipe without reader", into_a_pipe_without_reader,
         std::string(two_line_document) + "truncate 1100\n", 3, converted_text, true},
        // The text passes 512 bytes: neither file is kept, nothing is shown.
        {"files limited to 512 bytes", files_limited_to_512_bytes,
         "record_cells 40\nline_cells 40\ntitle \"題\"\n" + repeated("line \"" + repeated("本文", 10) + "\"\n", 14), 1,
         std::nullopt, false, true},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunPlace place = place_for("limits");
        make_document(place.work / "DOC.OAS", c.document);
        Tree before = tree_of(place.root);
        const fs::path temporary = place.root / "tmp" / temporary_leaf;
        const TeskRun run = run_tesk_from_script(place, c.script, {"-ci", "DOC.OAS"}, {"TMP=" + temporary.parent_path().string()});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out.empty(), c.script == into_a_pipe_without_reader) << run.out;
        const std::string write_failures = message_with(tesk_message::write_failure_format, "DOC.LOD") +
                                           message_with(tesk_message::write_failure_format, temporary.string());
        EXPECT_EQ(run.err, c.write_failures ? write_failures : "");
        Tree after = tree_of(place.root);
        drop_viewer_records(before);
        drop_viewer_records(after);
        EXPECT_EQ(after, tree_with(before, {{"work/DOC.LOD", c.lod}}));
        EXPECT_EQ(!viewer_arguments(place).empty(), c.viewer_started);
        fs::remove_all(place.root);
    }
}

namespace {

// Where the member's header starts in an archive of header level 2: each header
// starts with its size (2 bytes) and, at offset 7, the data's size (4 bytes).
std::size_t little_endian_at(const std::string& bytes, std::size_t at, int width)
{
    std::size_t value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + k]);
    return value;
}

std::size_t header_of(const std::string& archive, const std::string& member)
{
    for (std::size_t at = 0; at + 11 < archive.size() && archive[at] != 0;) {
        const std::size_t header = little_endian_at(archive, at, 2);
        const std::size_t data = little_endian_at(archive, at + 7, 4);
        if (archive.substr(at, header).find(member) != std::string::npos)
            return at;
        at += header + data;
    }
    ADD_FAILURE() << member << " not found";
    return 0;
}

// The member's data damaged in a copy of an archive of header level 2.
std::string with_damaged_member(std::string archive, const std::string& member)
{
    const std::size_t at = header_of(archive, member);
    archive[at + little_endian_at(archive, at, 2) + little_endian_at(archive, at + 7, 4) / 2] ^= 0x55;
    return archive;
}

struct ArchiveCase {
    std::string name;
    std::string archive;                      // its bytes, as ARC.LZH in the work directory
    std::optional<std::string> menu_answer;   // what the scripted menu picks; none: no menu program at all
    int status = 0;
    std::string out_ending;
    std::string err_part;                     // a part of standard error
    std::map<std::string, std::optional<std::string>> left;  // files the run leaves
};

}  // namespace

TEST(BadInputsTest, Archives)
{
    const fs::path archives = ARCHIVE_DATA_DIR;
    const std::string docs = read_file(archives / "titled/DOCS.LZH");
    const std::vector<ArchiveCase> cases = {
        // A member stored as ..\ESCAPE.BIN, picked from the listing, lands in the
        // current directory, never beside it. It is no OASYS document, so the run
        // ends there, and the member goes with it: nothing is left.
        {"a member stored with a parent path", read_file(archives / "paths/PATHS.LZH"), "ESCAPE.BIN\n", 1,
         "to ESCAPE.LOD \n" + not_an_oasys_document, "", {}},
        // Picked from the title list, a member whose data is damaged: nothing of it is left.
        {"a member with damaged data", with_damaged_member(read_file(archives / "titled/DOCS.LZH"), "OA0003.BIN"), "3\n", 2,
         tesk_message::member_not_extracted, "lha: ", {}},
        // The caps: a title list of more than 1 MiB, a member larger than 65,535
        // blocks of 1 KiB and a header of 1 KiB, each one byte past its cap:
        // nothing is extracted, nothing chosen.
        {"a title list of 1 MiB + 1", read_file(archives / "crafted/TITLEBIG.LZH"), "3\n", 2,
         message_with(tesk_message::title_list_too_large_format, "OASDIR.TXT"), "", {}},
        {"a title-list member larger than a document", read_file(archives / "crafted/DOCBIG.LZH"), "3\n", 2,
         message_with(tesk_message::member_too_large_format, "OA0003.BIN"), "", {}},
        // Header level 0.
        {"a listed member larger than a document", read_file(archives / "crafted/LISTBIG.LZH"), "OA0001.BIN\n", 2,
         message_with(tesk_message::member_too_large_format, "OA0001.BIN"), "", {}},
        // Headers that a reader may miss, each before a member of 256 MiB.
        {"a level-3 header", read_file(archives / "crafted/LEVEL3.LZH"), "ZERO.BIN\n", 2,
         message_with(tesk_message::member_too_large_format, "ZERO.BIN"), "", {}},
        {"a level-3 member first", read_file(archives / "crafted/LEVEL3FIRST.LZH"), "ZERO.BIN\n", 2,
         message_with(tesk_message::member_too_large_format, "ZERO.BIN"), "", {}},
        {"32 bytes of junk before the first header", read_file(archives / "crafted/JUNK.LZH"), "ZERO.BIN\n", 2,
         message_with(tesk_message::member_too_large_format, "ZERO.BIN"), "", {}},
        {"a stored path d/ + 95 5C + ZERO.BIN", read_file(archives / "crafted/SJISPATH.LZH"), "\x95\x5cZERO.BIN\n", 2,
         message_with(tesk_message::member_too_large_format, "\x95\x5cZERO.BIN"), "", {}},
        {"the title list behind a level-3 header", read_file(archives / "crafted/TITLES3.LZH"), "3\n", 2,
         message_with(tesk_message::title_list_too_large_format, "OASDIR.TXT"), "", {}},
        // A document behind a level-3 header is read as any other, and converted.
        {"a document behind a level-3 header", read_file(archives / "crafted/LEVEL3FIRST.LZH"), "OA0001.BIN\n", 0, "", "",
         {{"work/OA0001.LOD", read_file(archives / "listing/expected/OA0001.LOD")}}},
        // A title list that offers a hidden .profile: it is never extracted.
        {"a hidden member", read_file(archives / "names/NAMES.LZH"), ".profile x\n", 2, tesk_message::member_not_extracted,
         "", {}},
        // A member whose name would retitle the terminal: lha refuses it, and its
        // message shows the name's control bytes.
        {"a member name holding terminal controls", read_file(archives / "names/NAMES.LZH"), "\x1b]0;owned\x07.BIN x\n", 2,
         tesk_message::member_not_extracted, message_with(lha_message::member_name_refused_format, "^[]0;owned^G.BIN"), {}},
        // No mbatwin anywhere: the listing menu cannot run and nothing is chosen.
        {"no menu program", read_file(archives / "listing/PLAIN.LZH"), std::nullopt, 2, tesk_message::listing_selection_empty,
         message_with(platform_message::program_not_found_format, "mbatwin"), {}},
    };
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunPlace place = place_for("bad-archive");
        write_file(place.work / "ARC.LZH", c.archive);
        std::vector<std::string> environment;
        if (c.menu_answer) {
            fs::create_symlink(fs::path(SCRIPTED_HELPER_DIR) / "mbatwin", place.helpers / "mbatwin");
            environment = {"TESK_EXEC_PATH=" + place.helpers.string() + ":" + TESK_HELPER_DIRECTORY,
                           "MBATWIN_RECORD=" + (place.records / "menu").string(), "MBATWIN_ANSWER=" + *c.menu_answer};
        } else {
            fs::create_symlink(fs::path(TESK_HELPER_DIRECTORY) / "lha", place.helpers / "lha");
        }
        // Without a menu program, the run is a copy of tesk without the helper
        // directory, whose own mbatwin it would find.
        const fs::path program = c.menu_answer ? fs::path(TESK_PROGRAM) : copy_without_helpers(TESK_PROGRAM, place.root);
        Tree before = tree_of(place.root);
        // No file may pass the largest document and 1 KiB (131074 blocks of 512 bytes).
        const TeskRun run = run_tesk_from_script(place, "trap '' XFSZ; ulimit -f 131074; exec \"$0\" \"$@\"",
                                                 {"-c", "ARC.LZH"}, environment, program);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(run.out.ends_with(c.out_ending)) << run.out;
        EXPECT_NE(run.err.find(c.err_part), std::string::npos) << run.err;
        Tree after = tree_of(place.root);
        drop_viewer_records(before);
        drop_viewer_records(after);
        EXPECT_EQ(after, tree_with(before, c.left));
        fs::remove_all(place.root);
    }
}

namespace {

// What stands under the document's name before the run.
enum class DocumentKind { document, without_text_lines, fifo_without_writer, directory, none };

struct SpecialFileCase {
    std::string name;
    DocumentKind kind;
    std::string document;                    // the name made in the work directory and given to tesk -c
    int status = 0;
    std::string out_ending;
    std::string err;
    std::map<std::string, std::optional<std::string>> left;  // files the run leaves
    std::vector<std::string> environment = {};
};

void make_special_file(const fs::path& path, DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::document:
        make_document(path, two_line_document);
        return;
    case DocumentKind::without_text_lines:
        make_document(path, "record_cells 4\nline_cells 0\ntitle \"題\"\nline \"本文\"\nlast_block_records 1\n");
        return;
    case DocumentKind::fifo_without_writer:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        return;
    case DocumentKind::directory:
        fs::create_directory(path);
        return;
    case DocumentKind::none:
        return;
    }
}

// The .LOD text of two_line_document converted with -c, named document.
std::string two_line_text(const std::string& document)
{
    return lines_of_text({header_line(8), std::string(kana_with_marks), std::string(second_line), document});
}

}  // namespace

TEST(BadInputsTest, SpecialFilesAndNames)
{
    // The could-not-open message as a UTF-8 terminal shows it.
    constexpr std::string_view u8_could_not_open = "がオープンできませんでした。\n";
    const std::string hyou = "\x95\x5C";                  // 表: its trail byte is a backslash
    const std::string sofuto = "\x83\x5C\x83t\x83g";     // ソフト: so is ソ's
    const std::vector<SpecialFileCase> cases = {
        // Opened without waiting for a writer, a FIFO reads as empty.
        {"a FIFO without a writer", DocumentKind::fifo_without_writer, "F.BIN", 1, not_an_oasys_document, "", {}},
        {"a directory", DocumentKind::directory, "D.BIN", 1, "", could_not_open("D.BIN"), {}},
        // Standard input is /dev/null here: a device.
        {"a device", DocumentKind::none, "/dev/stdin", 1, "", could_not_open("/dev/stdin"), {}},
        {"a name ending in a 5C trail byte", DocumentKind::document, hyou + ".BIN", 0, "", "",
         {{"work/" + hyou + ".LOD", two_line_text(hyou + ".BIN")}}},
        {"a name starting with a 5C trail byte", DocumentKind::document, sofuto + ".BIN", 0, "", "",
         {{"work/" + sofuto + ".LOD", two_line_text(sofuto + ".BIN")}}},
        // Its first read fails: told with the system's reason, not as "no OASYS document".
        {"a document that cannot be read", DocumentKind::none, "/proc/self/mem", 1,
         progress_line("/proc/self/mem", "mem.LOD"),
         splice_message(tesk_message::unreadable_document_format, "/proc/self/mem", "Input/output error"),
         {}},
        // A name that would retitle the terminal is echoed with its controls visible.
        {"a name holding ESC ] 0 ; ... BEL", DocumentKind::none, "\x1b]0;X\x07.BIN", 1,
         progress_line("^[]0;X^G.BIN", "^[]0;X^G.LOD"), could_not_open("^[]0;X^G.BIN"), {}},
        // The console shows the name's ESC visibly; the text files keep its bytes,
        // in the notice and in the last line.
        {"a name holding ESC, in a document without text lines", DocumentKind::without_text_lines, "\x1b[2J.BIN", 0,
         progress_line("^[[2J.BIN", "^[[2J.LOD") + tesk_message::type2_line + tesk_message::misconversion_warning +
             header_line(0) + "\n",
         "",
         {{"work/\x1b[2J.LOD", lines_of_text({header_line(0), "\x1b[2J.BIN" + sjis("はカルク文書等の通常外の文書みたいですね！"),
                                                "", "\x1b[2J.BIN"})}}},
        {"a name holding DEL and the C1 control CSI, on a UTF-8 terminal", DocumentKind::none, "\x7f\xc2\x9b" "2J.BIN", 1,
         "", "\n^?<U+009B>2J.BIN" + std::string(u8_could_not_open), {}, {"LC_ALL=C.UTF-8"}},
        // The program's own words in the message are converted, as the rest of it is.
        {"a name too long, on a UTF-8 terminal", DocumentKind::none, std::string(name_capacity_bytes, 'a'), 1, "",
         "\ntesk: 文書名が長すぎます（" + std::to_string(name_capacity_bytes - 1) + "バイトを超えています）\n", {}, {"LC_ALL=C.UTF-8"}},
    };
    for (const SpecialFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunPlace place = place_for("special-file");
        make_special_file(place.work / c.document, c.kind);
        const Tree before = tree_of(place.root);
        const TeskRun run = run_tesk(place, {"-c", c.document}, c.environment);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(run.out.ends_with(c.out_ending)) << run.out;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(tree_of(place.root), tree_with(before, c.left));
        fs::remove_all(place.root);
    }
}

// A pipe is read as a stream, to its end.
TEST(BadInputsTest, DocumentFromAPipe)
{
    const RunPlace place = place_for("pipe");
    make_document(place.root / "DOC.OAS", two_line_document);
    const Tree before = tree_of(place.root);
    const std::string command = "cat ../DOC.OAS | exec '" TESK_PROGRAM "' -c /dev/stdin";
    const ProcessResult run = run_process("/bin/sh", {"-c", command}, place.work,
                                          {"PATH=/usr/bin:/bin", "LC_ALL=C", "TESK_EXEC_PATH=" + place.helpers.string()});
    EXPECT_EQ(run.status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(tree_of(place.root), tree_with(before, {{"work/stdin.LOD", two_line_text("/dev/stdin")}}));
    fs::remove_all(place.root);
}

// Started with standard input, output or error closed, tesk opens the files
// of the run on other numbers: nothing it says lands in the .LOD.
TEST(BadInputsTest, ClosedStandardDescriptors)
{
    for (const std::string closing : {"<&- >&-", "<&- >&- 2>&-", ">&- 2>&-", "<&-", "2>&-"}) {
        SCOPED_TRACE(closing);
        const RunPlace place = place_for("closed-descriptors");
        make_document(place.work / "DOC.OAS", two_line_document);
        const Tree before = tree_of(place.root);
        const ProcessResult run =
            run_process("/bin/sh", {"-c", "exec \"$0\" -c DOC.OAS " + closing, TESK_PROGRAM}, place.work,
                        {"PATH=/usr/bin:/bin", "LC_ALL=C", "TESK_EXEC_PATH=" + place.helpers.string()});
        EXPECT_EQ(run.status, 0) << run.standard_error;
        EXPECT_EQ(tree_of(place.root), tree_with(before, {{"work/DOC.LOD", two_line_text("DOC.OAS")}}));
        fs::remove_all(place.root);
    }
}

namespace {

// Planted by someone else, or left by the user, in the way of the files a run writes.
struct PlantedCase {
    std::string name;
    std::vector<std::string> arguments;
    void (*plant)(const RunPlace& place);
    std::string menu_answer;  // what the scripted menu picks
    int status = 0;
    std::string out_part;  // a part of standard output
    std::string err;       // standard error, whole
    std::map<std::string, std::optional<std::string>> left;  // what changes on disk
    bool viewer_started = false;
};

const fs::path outside_file = "victim.txt";  // in the place's root, beside the work directory

void link_to_outside(const RunPlace& place, const std::string& name)
{
    fs::create_symlink(place.root / outside_file, place.work / name);
}

void hard_link_to_outside(const RunPlace& place, const std::string& name)
{
    fs::create_hard_link(place.root / outside_file, place.work / name);
}

std::string converted_document()
{
    return lines_of_text({header_line(8), std::string(kana_with_marks), std::string(second_line), "DOC.OAS"});
}

std::string listing_member_text()
{
    return read_file(fs::path(ARCHIVE_DATA_DIR) / "listing/expected/OA0001.LOD");
}

// lha's lines with the archive named as lha is given it, absolute, for ARC.LZH.
std::string with_archive_path(std::string lines, const std::string& archive)
{
    for (std::size_t at = 0; (at = lines.find("ARC.LZH", at)) != std::string::npos; at += archive.size())
        lines.replace(at, 7, archive);
    return lines;
}

}  // namespace

TEST(BadInputsTest, FilesPlantedInTheWay)
{
    const fs::path archives = ARCHIVE_DATA_DIR;
    // What lha says of the title lists that the listing archive does not hold;
    // it is given the archive's name made absolute, which the run puts in for ARC.LZH.
    const std::string no_title_lists =
        message_with(message_with(lha_message::member_missing_format, "OASDIR.TXT"), "ARC.LZH") +
        message_with(message_with(lha_message::member_missing_format, "MOBPILOT.DAT"), "ARC.LZH");
    const std::string member_converted = progress_line("OA0001.BIN", "OA0001.LOD");
    const std::vector<PlantedCase> cases = {
        // The text replaces the link; the file it pointed to stays as it was.
        {"a .LOD linked to a file elsewhere", {"-c", "DOC.OAS"}, [](const RunPlace& p) { link_to_outside(p, "DOC.LOD"); },
         "", 0, "", "", {{"work/DOC.LOD", converted_document()}}},
        {"a .LOD that is a second name of a file elsewhere", {"-c", "DOC.OAS"},
         [](const RunPlace& p) { hard_link_to_outside(p, "DOC.LOD"); }, "", 0, "", "",
         {{"work/DOC.LOD", converted_document()}}},
        // A run that fails leaves an earlier .LOD, a link or a file, as it was.
        {"a .LOD linked elsewhere, and no OASYS document", {"-c", "DOC.OAS"},
         [](const RunPlace& p) {
             hard_link_to_outside(p, "DOC.LOD");
             write_file(p.work / "DOC.OAS", "OASIS and not OASYS");
         },
         "", 1, not_an_oasys_document, "", {}},
        {"an earlier .LOD, and no definition file", {"-ci", "@MISSING.DEF", "DOC.OAS"},
         [](const RunPlace& p) { write_file(p.work / "DOC.LOD", "an earlier good text\r\n"); }, "", 1, "",
         could_not_open("MISSING.DEF"), {}},
        // The temporary file goes to a name of its own; the planted entry stays.
        {"a link at the temporary file's name", {"-ci", "DOC.OAS"},
         [](const RunPlace& p) { fs::create_symlink(p.root / outside_file, p.root / "tmp" / temporary_leaf); }, "", 0, "",
         "", {{"work/DOC.LOD", lines_of_text({header_line(8), std::string(kana_without_marks), std::string(second_line), "DOC.OAS"})}},
         true},
        // The work files lie in the run's own directory: whatever stands at their
        // names in the user's is neither read, replaced nor deleted.
        {"links at the work files' names", {"-c", "ARC.LZH"},
         [](const RunPlace& p) {
             link_to_outside(p, "OASDIR.TXT");
             link_to_outside(p, "_OASDIR.TXT");
         },
         "OA0001.BIN\n", 0, member_converted, no_title_lists, {{"work/OA0001.LOD", listing_member_text()}}},
        {"second names of a file elsewhere at the work files' names", {"-c", "ARC.LZH"},
         [](const RunPlace& p) {
             hard_link_to_outside(p, "OASDIR.TXT");
             hard_link_to_outside(p, "_OASDIR.TXT");
         },
         "OA0001.BIN\n", 0, member_converted, no_title_lists, {{"work/OA0001.LOD", listing_member_text()}}},
        {"the user's OASDIR.TXT and _OASDIR.TXT, and an archive without title lists", {"-c", "ARC.LZH"},
         [](const RunPlace& p) {
             write_file(p.work / "OASDIR.TXT", "my list\n");
             write_file(p.work / "_OASDIR.TXT", "my pick\n");
         },
         "OA0001.BIN\n", 0, member_converted, no_title_lists, {{"work/OA0001.LOD", listing_member_text()}}},
        // A title list the archive does not hold is never the run's: the user's stays.
        {"the user's MOBPILOT.DAT", {"-c", "ARC.LZH"}, [](const RunPlace& p) { write_file(p.work / "MOBPILOT.DAT", "mine\n"); },
         "OA0001.BIN\n", 0, member_converted, no_title_lists, {{"work/OA0001.LOD", listing_member_text()}}},
        // A link of the member's name, planted at a victim's document, is never
        // converted: the archive's own member is, and the link stays.
        {"a planted OA0001.BIN link at another document", {"-c", "ARC.LZH"},
         [](const RunPlace& p) { fs::create_symlink(p.work / "DOC.OAS", p.work / "OA0001.BIN"); },
         "OA0001.BIN\n", 0, member_converted, no_title_lists, {{"work/OA0001.LOD", listing_member_text()}}},
        // The member picked from the listing cannot be extracted (the archive holds
        // none of that name): the run cannot open it, whatever file of that name the
        // user has.
        {"the user's file of a member the archive does not hold", {"-c", "ARC.LZH"},
         [](const RunPlace& p) { fs::copy_file(p.work / "DOC.OAS", p.work / "NONE.BIN"); },
         "NONE.BIN\n", 1, "", no_title_lists +
         message_with(message_with(lha_message::member_missing_format, "NONE.BIN"), "ARC.LZH") + could_not_open("NONE.BIN"), {}},
        // With -cj a member's .LOD is written beside the archive.
        {"-cj with an archive in a directory", {"-cj", "sub/ARC.LZH"},
         [](const RunPlace& p) {
             fs::create_directory(p.work / "sub");
             fs::rename(p.work / "ARC.LZH", p.work / "sub/ARC.LZH");
         },
         "OA0001.BIN\n", 0, progress_line("OA0001.BIN", "sub/OA0001.LOD"), no_title_lists,
         {{"work/sub/OA0001.LOD", listing_member_text()}}},
        // The extension is cut from the document's own name only: a '.' in its
        // directory, or a leading one, names no other file.
        {"-cj with a '.' in the directory", {"-cj", "my.docs/NOTES"},
         [](const RunPlace& p) {
             fs::create_directory(p.work / "my.docs");
             make_document(p.work / "my.docs/NOTES", two_line_document);
             write_file(p.work / "my.LOD", "the user's own\n");
         },
         "", 0, progress_line("my.docs/NOTES", "my.docs/NOTES.LOD"), "",
         {{"work/my.docs/NOTES.LOD", two_line_text("my.docs/NOTES")}}},
        {"-cj with ./ before the name", {"-cj", "./NOTES"},
         [](const RunPlace& p) {
             make_document(p.work / "NOTES", two_line_document);
             write_file(p.work / ".LOD", "the user's own\n");
         },
         "", 0, progress_line("./NOTES", "./NOTES.LOD"), "", {{"work/NOTES.LOD", two_line_text("./NOTES")}}},
        // The member picked for an archive named first goes when a later name replaces it.
        {"an archive named before the document", {"-c", "ARC.LZH", "DOC.OAS"}, [](const RunPlace&) {}, "memo.bin\n", 0,
         progress_line("DOC.OAS", "DOC.LOD"), no_title_lists, {{"work/DOC.LOD", converted_document()}}},
    };
    for (const PlantedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunPlace place = place_for("planted");
        write_file(place.root / outside_file, "precious\n");
        make_document(place.work / "DOC.OAS", two_line_document);
        fs::copy_file(archives / "listing/PLAIN.LZH", place.work / "ARC.LZH");
        fs::create_symlink(fs::path(SCRIPTED_HELPER_DIR) / "mbatwin", place.helpers / "mbatwin");
        c.plant(place);
        Tree before = tree_of(place.root);
        const TeskRun run = run_tesk(place, c.arguments,
                                     {"TMP=" + (place.root / "tmp").string(),
                                      "TESK_EXEC_PATH=" + place.helpers.string() + ":" + TESK_HELPER_DIRECTORY,
                                      "MBATWIN_RECORD=" + (place.records / "menu").string(), "MBATWIN_ANSWER=" + c.menu_answer});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.out.find(c.out_part), std::string::npos) << run.out;
        const std::string archive = c.arguments[1] == "sub/ARC.LZH" ? "sub/ARC.LZH" : "ARC.LZH";
        EXPECT_EQ(run.err, with_archive_path(c.err, fs::canonical(place.work).string() + "/" + archive));
        Tree after = tree_of(place.root);
        drop_viewer_records(before);
        drop_viewer_records(after);
        EXPECT_EQ(after, tree_with(before, c.left));
        EXPECT_EQ(!viewer_arguments(place).empty(), c.viewer_started);
        fs::remove_all(place.root);
    }
}

// Another user's temporary file in a shared TMP makes no run fail, and is left alone.
TEST(BadInputsTest, AnotherUsersTemporaryFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    const RunPlace place = place_for("others-temporary");
    make_document(place.work / "DOC.OAS", two_line_document);
    write_file(place.root / "tmp" / temporary_leaf, "their text\n");
    ASSERT_EQ(chown((place.root / "tmp" / temporary_leaf).c_str(), 65534, 65534), 0);
    expect_run(place, {"-i", "DOC.OAS"}, {0, "", "", std::nullopt, true});
    EXPECT_EQ(text_file_lines(viewer_shown(place)).back(), "DOC.OAS");
}

// A .LOD that a new text replaces keeps who may read it: the user's own file
// lends its group and ACL. Where the user cannot give its group (no longer one
// of it), the new text is the user's alone. Anything else lends nothing.
TEST(BadInputsTest, AReplacedLodKeepsWhoMayReadIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to plant files of another group and to run as another user";
    constexpr gid_t project = 4242;
    const uid_t nobody = getpwnam("nobody")->pw_uid;
    const gid_t nogroup = getgrnam("nogroup")->gr_gid;
    struct AccessCase {
        std::string name;
        uid_t owner;         // of the .LOD before
        bool as_nobody;      // the run is made as nobody, else as root
        std::string acl;     // given to the .LOD before, with setfacl -m
        unsigned mode;       // of the .LOD after
        gid_t group;         // of the .LOD after
        std::string acl_after;
    };
    const std::vector<AccessCase> cases = {
        {"root's own, of the project group, with an ACL", 0, false, "user:nobody:rw-,group::r--,mask::rw-,other::---", 0660,
         project, "user::rw-\nuser:nobody:rw-\ngroup::r--\nmask::rw-\nother::---\n\n"},
        {"nobody's own, of a group nobody is not in", nobody, true, "group::rw-,other::r--", 0600, nogroup,
         "user::rw-\ngroup::---\nother::---\n\n"},
        {"root's own, at a run made by nobody", 0, true, "group::rw-,other::r--", 0644, nogroup,
         "user::rw-\ngroup::r--\nother::r--\n\n"},
    };
    const mode_t mask = umask(022);
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunPlace place = place_for("replaced-access");
        make_document(place.work / "DOC.OAS", two_line_document);
        fs::permissions(place.root, fs::perms(0755));
        ASSERT_EQ(chown(place.work.c_str(), nobody, nogroup), 0);
        const fs::path lod = place.work / "DOC.LOD";
        write_file(lod, "an earlier text\r\n");
        ASSERT_EQ(chown(lod.c_str(), c.owner, project), 0);
        const std::string set_acl = "setfacl -m " + c.acl + " '" + lod.string() + "' 2>&1";
        if (std::system(set_acl.c_str()) != 0)
            GTEST_SKIP() << "the file system under " << place.root << " holds no ACLs";
        const Tree before = tree_of(place.root);
        ProcessResult run;
        if (c.as_nobody) {
            run = run_tesk_as_a_user(place, {"-c", "DOC.OAS"});
        } else {
            const TeskRun as_root = run_tesk(place, {"-c", "DOC.OAS"});
            run = {as_root.status, as_root.out, as_root.err};
        }
        EXPECT_EQ(run.status, 0) << run.standard_error;
        EXPECT_EQ(read_file(lod), converted_document());
        EXPECT_EQ(status_of(lod).st_mode & 0777, c.mode);
        EXPECT_EQ(status_of(lod).st_gid, c.group);
        EXPECT_EQ(acl_of(lod), c.acl_after);
        Tree after = tree_of(place.root);
        std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("bin"); });
        EXPECT_EQ(after, tree_with(before, {{"work/DOC.LOD", converted_document()}}));
        fs::remove_all(place.root);
    }
    umask(mask);
}
