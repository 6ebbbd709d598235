// Which files a run writes, what it names them and what it puts in them, for
// the option letters, '@' arguments, TMP and several document names.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/converter/tesk_process.hpp"

namespace {

constexpr const char* temporary_leaf = "tesktmp.$$$";

// What one set of options must lead to. Each case sets lod_written or viewed or both, since
// expect_case takes the text from one of the two.
struct OptionCase {
    std::vector<std::string> options;
    bool lod_written;
    bool viewed;
    bool marks_written;
    bool blanks_kept;
};

// The run's two channels for one case: the .LOD file's and the viewer's text.
void expect_case(const OptionCase& c)
{
    const RunPlace place = fresh_run_place("options");
    make_document(place.work / "DOC.OAS", two_line_document);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("DOC.OAS");
    std::string what;
    for (const std::string& option : c.options)
        what += option + " ";
    const TeskRun run = run_tesk(place, arguments);
    EXPECT_EQ(run.status, 0) << what << run.err;
    // The whole directory is compared, so a temporary file left behind fails the case just as an
    // unwanted .LOD does.
    const std::vector<std::string> left =
        c.lod_written ? std::vector<std::string>{"DOC.LOD", "DOC.OAS"} : std::vector<std::string>{"DOC.OAS"};
    EXPECT_EQ(directory_names(place.work), left) << what;
    const std::string text = c.lod_written ? read_file(place.work / "DOC.LOD") : viewer_shown(place);
    const std::vector<std::string> lines = text_file_lines(text);
    // The lines below are read by index. ASSERT leaves only this helper, so the caller goes on
    // with its next case.
    ASSERT_EQ(lines.size(), 4u) << what;
    // Kept blanks are expected behind both lines: this constant behind the kana, two full-width
    // ones behind the second line. Otherwise the lines must end with the text itself.
    const std::string kept = c.blanks_kept ? std::string(kana_blanks_kept) : "";
    EXPECT_EQ(lines[1], std::string(c.marks_written ? kana_with_marks : kana_without_marks) + kept) << what;
    EXPECT_EQ(lines[2], std::string(second_line) + (c.blanks_kept ? sjis("　　") : "")) << what;
    EXPECT_EQ(lines[3], "DOC.OAS") << what;
    // An empty text stands for a viewer that did not run, so this also catches one started without
    // need.
    EXPECT_EQ(viewer_arguments(place), c.viewed ? std::string(temporary_leaf) + "\n" : "") << what;
    if (c.viewed && c.lod_written) {
        EXPECT_EQ(viewer_shown(place), text) << what;
    }
}

}  // namespace

TEST(RunOptionsTest, LettersChooseTheChannelsAndTheMarks)
{
    // The rules behind the table: c writes the .LOD, and the viewer runs unless c stands without i
    // and m. Marks need c or m and are dropped by d or i, so -cm has them and -cmd and -imc do
    // not. Only r keeps blanks. Letters count in either case and after '-' or '/', and -x, - and
    // /? act like no option at all.
    const std::vector<OptionCase> cases{
        //                 lod    viewed marks  blanks kept
        {{}, false, true, false, false},
        {{"-i"}, false, true, false, false},
        {{"-m"}, false, true, true, false},
        {{"-md"}, false, true, false, false},
        {{"-c"}, true, false, true, false},
        {{"-cd"}, true, false, false, false},
        {{"-ci"}, true, true, false, false},
        {{"-cm"}, true, true, true, false},
        {{"-cmd"}, true, true, false, false},
        {{"-im"}, false, true, false, false},
        {{"-imc"}, true, true, false, false},
        {{"-r"}, false, true, false, true},
        {{"-cr"}, true, false, true, true},
        {{"-j"}, false, true, false, false},
        {{"-x"}, false, true, false, false},
        {{"-"}, false, true, false, false},
        {{"/?"}, false, true, false, false},
        {{"-C"}, true, false, true, false},
        {{"/c"}, true, false, true, false},
        {{"-MC"}, true, true, true, false},
        // Only the last option argument counts.
        {{"-c", "-i"}, false, true, false, false},
        {{"-i", "-c"}, true, false, true, false},
    };
    for (const OptionCase& c : cases)
        expect_case(c);
}

TEST(RunOptionsTest, ProgressLineNamesTheDocumentAndTheOutput)
{
    const RunPlace place = fresh_run_place("progress");
    fs::create_directories(place.work / "sub");
    make_document(place.work / "sub" / "A.BIN", two_line_document);
    // Without j the output loses the document's directory, and the line must show the name so
    // shortened. starts_with leaves room for what the run prints later.
    EXPECT_TRUE(run_tesk(place, {"-c", "sub/A.BIN"}).out.starts_with(progress_line("sub/A.BIN", "A.LOD")));
    EXPECT_TRUE(run_tesk(place, {"sub/A.BIN"}).out.starts_with(progress_line("sub/A.BIN")));
}

TEST(RunOptionsTest, AnAbsolutePathIsADocumentNotAnOption)
{
    const RunPlace place = fresh_run_place("absolute");
    make_document(place.work / "A.BIN", two_line_document);
    // This begins with '/', just as the option /c does; the run must still read it as a name and
    // show it whole in the progress line.
    const std::string document = (place.work / "A.BIN").string();
    const TeskRun run = run_tesk(place, {"-c", document});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(progress_line(document, "A.LOD")));
    EXPECT_TRUE(fs::exists(place.work / "A.LOD"));
}

TEST(RunOptionsTest, OutputNameFollowsTheDocumentName)
{
    struct NameCase {
        std::string option;
        std::string document;  // made in the current directory
        std::string output;    // expected, relative to the current directory
    };
    // On this system '\' is an ordinary character in a file name, so sub\B.BIN is one file in the
    // work directory; tesk still takes it as a separator and writes B.LOD. With j the part before
    // it stays, which makes ..\DOC.LOD one file there too.
    const std::vector<NameCase> cases{
        {"-c", "sub/A.BIN", "A.LOD"},
        {"-cj", "sub/A.BIN", "sub/A.LOD"},
        {"-c", "DOC", "DOC.LOD"},
        {"-c", "sub.d/DOC", "DOC.LOD"},
        {"-cj", "sub.d/DOC", "sub.d/DOC.LOD"},
        {"-cj", "..\\DOC", "..\\DOC.LOD"},
        {"-cj", "./NOTES", "NOTES.LOD"},
        {"-c", ".profile", ".profile.LOD"},
        {"-c", "sub\\B.BIN", "B.LOD"},
        {"-c", "A:B.BIN", "A:B.LOD"},
        {"-c", "two.dots.BIN", "two.dots.LOD"},
    };
    for (const NameCase& c : cases) {
        const RunPlace place = fresh_run_place("output-name");
        fs::create_directories((place.work / c.document).parent_path());
        make_document(place.work / c.document, two_line_document);
        const TeskRun run = run_tesk(place, {c.option, c.document});
        EXPECT_EQ(run.status, 0) << c.document << run.err;
        ASSERT_TRUE(fs::exists(place.work / c.output)) << c.option << " " << c.document;
        // The text's last line is the name as given, directory included, whatever the output is
        // called.
        EXPECT_EQ(text_file_lines(read_file(place.work / c.output)).back(), c.document);
    }
}

TEST(RunOptionsTest, TemporaryFileLiesInTmp)
{
    struct TmpCase {
        std::string tmp;  // relative to the place's root; "-": TMP unset; "": TMP empty
        std::string viewer_argument;
    };
    const std::vector<TmpCase> cases{
        {"-", "tesktmp.$$$"},
        // An empty TMP is as good as none: never the root directory.
        {"", "tesktmp.$$$"},
        {"tmp", "/tmp/tesktmp.$$$"},
        {"tmp/", "/tmp/tesktmp.$$$"},
        {"with blanks", "/with blanks/tesktmp.$$$"},
    };
    for (const TmpCase& c : cases) {
        const RunPlace place = fresh_run_place("tmp");
        make_document(place.work / "DOC.OAS", two_line_document);
        // A bare TMP stands for unset and serves the "-" case; the empty case replaces it with
        // TMP=, which sets the variable to nothing.
        std::vector<std::string> environment{"TMP"};
        std::string expected = c.viewer_argument;
        if (c.tmp.empty()) {
            environment = {"TMP="};
        } else if (c.tmp != "-") {
            fs::create_directories(place.root / c.tmp);
            environment = {"TMP=" + (place.root / c.tmp).string()};
            // The expected tail starts with '/', so it joins the root directly: tmp and tmp/ both
            // end in /tmp/tesktmp.$$$, with a single slash before the name.
            expected = place.root.string() + c.viewer_argument;
        }
        const TeskRun run = run_tesk(place, {"DOC.OAS"}, environment);
        EXPECT_EQ(run.status, 0) << c.tmp << run.err;
        EXPECT_EQ(viewer_arguments(place), expected + "\n") << c.tmp;
        EXPECT_EQ(text_file_lines(viewer_shown(place)).back(), "DOC.OAS");
        // The file must be gone after the run. A relative name is looked up in the work directory,
        // where tesk ran, not in the test's own.
        EXPECT_FALSE(fs::exists(expected.front() == '/' ? fs::path(expected) : place.work / expected)) << c.tmp;
    }
}

TEST(RunOptionsTest, AtArgumentNamesTheDefinitionFileAsItStands)
{
    const RunPlace place = fresh_run_place("at");
    std::string definition = read_file(shipped_definition_file());
    // JIS 0x2821 (the first line's cell 1, columns 11 to 13) becomes the raw pair "AB".
    definition.replace(11, 3, " AB");
    write_file(place.work / "MY", definition);
    // This one keeps the shipped cell, so AB in the third run shows that the last '@' argument
    // wins.
    write_file(place.work / "OTHER.DEF", read_file(shipped_definition_file()));
    make_document(place.work / "DOC.OAS", "line 2821\nlast_block_records 1\n");
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"-c", "@MY", "DOC.OAS"}, {"-c", "DOC.OAS", "@MY"}, {"-c", "@OTHER.DEF", "@MY", "DOC.OAS"}}) {
        const TeskRun run = run_tesk(place, arguments);
        EXPECT_EQ(run.status, 0) << arguments[1] << run.err;
        EXPECT_EQ(text_file_lines(read_file(place.work / "DOC.LOD")).at(1), "AB") << arguments[1];
    }
    // No ".DEF" is added: MY.DEF does not exist.
    EXPECT_EQ(run_tesk(place, {"-c", "@MY.DEF", "DOC.OAS"}).status, 1);
}

TEST(RunOptionsTest, LastOfTwoDocumentNamesIsConverted)
{
    const RunPlace place = fresh_run_place("two-documents");
    make_document(place.work / "A.OAS", two_line_document);
    make_document(place.work / "B.OAS", "line \"二番目\"\nlast_block_records 1\n");
    const TeskRun run = run_tesk(place, {"-c", "A.OAS", "B.OAS"});
    EXPECT_EQ(run.status, 0) << run.err;
    // A.OAS is left without a .LOD: the earlier name is dropped, not converted first.
    EXPECT_EQ(directory_names(place.work), (std::vector<std::string>{"A.OAS", "B.LOD", "B.OAS"}));
    const std::vector<std::string> lines = text_file_lines(read_file(place.work / "B.LOD"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], sjis("二番目"));
    EXPECT_EQ(lines[2], "B.OAS");
}

TEST(RunOptionsTest, OnlyTheTwoExactSpellingsOfLzhNameAnArchive)
{
    const RunPlace place = fresh_run_place("lzh-spelling");
    make_document(place.work / "A.Lzh", two_line_document);
    const TeskRun plain = run_tesk(place, {"-c", "A.Lzh"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(fs::exists(place.work / "A.LOD"));
    // A.lzh.BAK names an archive; none can be had from a file that is no archive.
    fs::rename(place.work / "A.Lzh", place.work / "A.lzh.BAK");
    // The rename keeps the bytes, so the name alone changes the outcome; the spelling counts even
    // with .BAK behind it. Status 2 sets this apart from the 1 of a definition file that cannot be
    // found.
    EXPECT_EQ(run_tesk(place, {"-c", "A.lzh.BAK"}).status, 2);
}

TEST(RunOptionsTest, DefinitionFileLiesBesideTheRealProgramFile)
{
    const RunPlace place = fresh_run_place("beside-program");
    make_document(place.work / "DOC.OAS", "line 2821\nlast_block_records 1\n");
    // A copy in a directory whose name holds a '.', reached through a link of another name.
    const fs::path bin = place.root / ".local" / "bin";
    fs::create_directories(bin);
    fs::copy_file(TESK_PROGRAM, bin / "tesk");
    fs::permissions(bin / "tesk", fs::perms::owner_all);
    std::string definition = read_file(shipped_definition_file());
    // Three bytes replace three, so the columns behind them keep their places. CD marks this copy,
    // so finding it in the output shows which definition file was read.
    definition.replace(11, 3, " CD");
    write_file(bin / "tesk.DEF", definition);
    // Neither the link's directory nor its name leads to a definition file, as no linked.DEF is
    // written there. The run has to follow the link to the real file to find tesk.DEF.
    fs::create_symlink(bin / "tesk", place.root / "linked.name");
    const std::vector<std::string> environment{"PATH=/usr/bin:/bin", "LC_ALL=C"};
    const ProcessResult run = run_process(place.root / "linked.name", {"-c", "DOC.OAS"}, place.work, environment);
    EXPECT_EQ(run.status, 0) << run.standard_error;
    EXPECT_EQ(text_file_lines(read_file(place.work / "DOC.LOD")).at(1), "CD");
}
