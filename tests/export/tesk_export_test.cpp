// tesk-export driven as a process on inputs laid out on disk: a table of cases
// with their text files, messages, summary and status; its --shift-jis bytes
// beside tesk -c's on the same argument; the same results for every -j; its
// report read back by a JSON parser and every text decoded as strict UTF-8.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>

#include "messages/tesk_export_messages.hpp"
#include "tests/converter/tesk_process.hpp"
#include "text/visible_name.hpp"

namespace {

const fs::path archives = ARCHIVE_DATA_DIR;

// A document of one line; the title tells the copies apart.
std::string document_titled(std::string_view title)
{
    return "type 2\nrecord_cells 4\nline_cells 4\ntitle \"" + std::string(title) + "\"\nline \"本文\"\nlast_block_records 1\n";
}
const std::string good_document = document_titled("題");
// Cut short inside its first block: its first two lines are recovered.
constexpr const char* cut_document = R"(type 2
record_cells 20
line_cells 20
title "途中まで"
line "一枚目の行"
line "二行目"
line "届かない行"
last_block_records 3
truncate 0x46C
)";

// What stands in the work directory before the run.
struct Entry {
    enum Kind { document, bytes, copy, link } kind;
    std::string path;
    std::string content;  // the description, the bytes, the file copied, the link's target
};

Entry doc(std::string path, std::string description = good_document)
{
    return {Entry::document, std::move(path), std::move(description)};
}
Entry bytes(std::string path, std::string content)
{
    return {Entry::bytes, std::move(path), std::move(content)};
}
Entry copy_of(std::string path, const fs::path& source)
{
    return {Entry::copy, std::move(path), source.string()};
}
Entry link(std::string path, std::string target)
{
    return {Entry::link, std::move(path), std::move(target)};
}

void lay_out(const fs::path& work, const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        const fs::path path = work / entry.path;
        fs::create_directories(path.parent_path());
        switch (entry.kind) {
        case Entry::document: make_document(path, entry.content); break;
        case Entry::bytes: write_file(path, entry.content); break;
        case Entry::copy: fs::copy_file(entry.content, path); break;
        case Entry::link: fs::create_symlink(entry.content, path); break;
        }
    }
}

// A message of tesk-export's table as it reads in the C locale: each %s a text
// from outside shown with its control bytes visible, or the program's own text
// (program_text) as it stands, each %zu a count.
template <Placeholder... kinds>
std::string message(MessageFormat<kinds...> format, std::initializer_list<PlaceholderText> parts)
{
    std::vector<std::string> texts;
    for (const PlaceholderText part : parts) {
        if (part.filled == nullptr) {
            texts.push_back(visible_name(part.outside));
            continue;
        }
        texts.emplace_back();
        for (const TextPiece& piece : part.filled->pieces)
            texts.back() += piece.origin == TextOrigin::program ? piece.bytes : visible_name(piece.bytes);
    }
    return splice_placeholders(format.text, texts);
}

std::string summary(int converted, int damaged, int not_document, int unreadable, int not_written)
{
    return message(tesk_export_message::summary_format,
                   {std::to_string(converted), std::to_string(damaged), std::to_string(not_document),
                    std::to_string(unreadable), std::to_string(not_written)});
}

// Every file below directory, relative, sorted; a link as its name and "@".
std::vector<std::string> tree_of(const fs::path& directory)
{
    std::vector<std::string> names;
    if (!fs::exists(directory))
        return names;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        const std::string name = entry.path().lexically_relative(directory).string();
        if (entry.is_symlink())
            names.push_back(name + "@");
        else if (entry.is_regular_file())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TeskRun run_export(const RunPlace& place, std::vector<std::string> arguments, std::vector<std::string> changes = {})
{
    return run_tesk(place, arguments, changes, TESK_EXPORT_PROGRAM);
}

struct Case {
    const char* what;
    std::vector<Entry> inputs;
    std::vector<std::string> arguments;  // "-o out" is added unless they name -o
    int status;
    std::vector<std::string> messages;   // standard error, the summary last
    std::vector<std::string> outputs;    // every file below the output directory
    std::vector<std::pair<std::string, std::string>> holding = {};  // a file and a text it holds
    std::string output_directory = "out";
};

// The reason a document that ends early is damaged: how far it was read, in
// tesk's words.
std::string early_end_reason(int block_count, int blocks_read)
{
    return splice_message(tesk_message::early_end_reason_format,
                          splice_message(tesk_message::blocks_read_format, block_count, blocks_read));
}
const std::string damaged_cut =
    message(tesk_export_message::damaged_format, {"docs/CUT.BIN", program_text(early_end_reason(1, 0))});
std::string not_document(std::string_view name)
{
    return message(tesk_export_message::not_document_format, {name});
}
std::string refused_member(std::string_view name)
{
    return message(tesk_export_message::member_name_refused_format,
                   {name, program_text(tesk_export_message::member_name_refused_reason)});
}

std::vector<Case> cases()
{
    const fs::path docs = archives / "titled/DOCS.LZH";
    return {
        {"a good document, a damaged one and a file that is no document",
         {doc("docs/GOOD.BIN"), doc("docs/CUT.BIN", cut_document), bytes("docs/NOTE.TXT", "memo\n")},
         {"docs"}, 3,
         {damaged_cut, not_document("docs/NOTE.TXT"), summary(1, 1, 1, 0, 0)},
         {"CUT.txt", "GOOD.txt"},
         {{"GOOD.txt", "『題　　　　　　　　　　　　　　　　　　　　　　　　』  第1版  8半角文字／行\n本文\ndocs/GOOD.BIN\n"},
          {"CUT.txt", "一枚目の行\n二行目\ndocs/CUT.BIN\n"}}},
        {"a document without text lines: the notice with its name, UTF-8 and Shift-JIS name alike",
         {doc("docs/CALC.BIN", "type 2\nrecord_cells 4\nline_cells 0\ntitle \"表\"\nline \"数\"\nlast_block_records 1\n"),
          doc("docs/\x95\x5C.BIN", "type 2\nrecord_cells 4\nline_cells 0\ntitle \"表\"\nlast_block_records 1\n")},
         {"docs"}, 0, {summary(2, 0, 0, 0, 0)}, {"CALC.txt", "\x95\x5C.txt"},
         {{"CALC.txt", "  0半角文字／行\ndocs/CALC.BINはカルク文書等の通常外の文書みたいですね！\n\ndocs/CALC.BIN\n"},
          {"\x95\x5C.txt", "\ndocs/表.BINはカルク文書等の通常外の文書みたいですね！\n\ndocs/表.BIN\n"}}},
        {"nested directories; hidden entries and links to directories passed over",
         {doc("docs/a/b/DEEP.BIN"), doc("docs/.hidden/X.BIN"), doc("docs/.HID.BIN"), doc("other/LINKED.BIN"),
          link("docs/elsewhere", "../other")},
         {"docs/"}, 0, {summary(1, 0, 0, 0, 0)}, {"a/b/DEEP.txt"}, {{"a/b/DEEP.txt", "\ndocs/a/b/DEEP.BIN\n"}}},
        {"a link to a document in a directory is converted as the document",
         {doc("other/LINKED.BIN"), link("docs/LINK.BIN", "../other/LINKED.BIN")}, {"docs"}, 0, {summary(1, 0, 0, 0, 0)},
         {"LINK.txt"}, {{"LINK.txt", "\ndocs/LINK.BIN\n"}}},
        {"an archive of documents and title lists, known by its bytes whatever its name",
         {copy_of("docs/DOCS.LZH", docs), copy_of("docs/PACKED.BIN", docs)},
         {"docs"}, 0,
         {not_document("docs/DOCS.LZH (OASDIR.TXT)"), not_document("docs/DOCS.LZH (MOBPILOT.DAT)"),
          not_document("docs/PACKED.BIN (OASDIR.TXT)"), not_document("docs/PACKED.BIN (MOBPILOT.DAT)"),
          summary(10, 0, 4, 0, 0)},
         {"DOCS.LZH/OA0000.txt", "DOCS.LZH/OA0003.txt", "DOCS.LZH/OA0007.txt", "DOCS.LZH/OA0012.txt",
          "DOCS.LZH/OA01234.txt", "PACKED.BIN/OA0000.txt", "PACKED.BIN/OA0003.txt", "PACKED.BIN/OA0007.txt",
          "PACKED.BIN/OA0012.txt", "PACKED.BIN/OA01234.txt"},
         {{"DOCS.LZH/OA0003.txt", "\nOA0003.BIN\n"}}},
        {"names that collide: the first keeps the short one, the others their whole names",
         {doc("docs/GOOD.BIN", document_titled("一")), doc("docs/GOOD.oas", document_titled("二")),
          doc("more/GOOD.oas", document_titled("三"))},
         {"docs", "more/GOOD.oas"}, 0, {summary(3, 0, 0, 0, 0)},
         {"GOOD.oas.txt", "GOOD.oas~2.txt", "GOOD.txt"},
         {{"GOOD.txt", "『一"}, {"GOOD.oas.txt", "『二"}, {"GOOD.oas~2.txt", "『三"}, {"GOOD.oas~2.txt", "\nmore/GOOD.oas\n"}}},
        {"a Shift-JIS file name keeps its bytes; its name line reads as CP932",
         {doc("docs/\x95\x5C.BIN")}, {"docs"}, 0, {summary(1, 0, 0, 0, 0)}, {"\x95\x5C.txt"},
         {{"\x95\x5C.txt", "\ndocs/表.BIN\n"}}},
        {"members whose names would lead out of their folder or hide are refused",
         {copy_of("NAMES.LZH", archives / "names/NAMES.LZH"), copy_of("PATHS.LZH", archives / "paths/PATHS.LZH")},
         {"NAMES.LZH", "PATHS.LZH"}, 1,
         {not_document("NAMES.LZH (MOBPILOT.DAT)"), refused_member("NAMES.LZH (.profile)"),
          refused_member("NAMES.LZH (\x1b]0;owned\a.BIN)"), refused_member("PATHS.LZH (sub/INNER.BIN)"),
          refused_member("PATHS.LZH (../ESCAPE.BIN)"), summary(1, 0, 1, 0, 4)},
         {"NAMES.LZH/OA0001.txt"}},
        {"a member that decodes past a document's largest size is unreadable, capped",
         {copy_of("DOCBIG.LZH", archives / "crafted/DOCBIG.LZH")}, {"DOCBIG.LZH"}, 1,
         {not_document("DOCBIG.LZH (OASDIR.TXT)"),
          message(tesk_export_message::unreadable_format,
                  {"DOCBIG.LZH (OA0003.BIN)", program_text(tesk_export_message::member_too_large_reason)}),
          summary(0, 0, 1, 1, 0)},
         {}},
        {"a member whose data ends before its stored size is unreadable; those before it convert",
         {bytes("CUT.LZH", read_file(archives / "titled/DOCS.LZH").substr(0, 600))}, {"CUT.LZH"}, 1,
         {not_document("CUT.LZH (OASDIR.TXT)"), not_document("CUT.LZH (MOBPILOT.DAT)"),
          message(tesk_export_message::unreadable_format,
                  {"CUT.LZH (OA0012.BIN)", program_text(tesk_export_message::member_cut_reason)}),
          summary(3, 0, 2, 1, 0)},
         {"CUT.LZH/OA0000.txt", "CUT.LZH/OA0003.txt", "CUT.LZH/OA0007.txt"}},
        {"a file that opens as an LZH archive but whose first header is cut holds nothing to read",
         {bytes("HEAD.LZH", read_file(archives / "titled/DOCS.LZH").substr(0, 30))}, {"HEAD.LZH"}, 1,
         {message(tesk_export_message::not_archive_format,
                  {"HEAD.LZH", program_text(tesk_export_message::no_member_read_reason)}),
          summary(0, 0, 0, 1, 0)},
         {}},
        {"a link at an output name is replaced, one at an output directory refused, however deep",
         {doc("docs/GOOD.BIN"), doc("docs/a/IN.BIN"), doc("docs/c/d/e/DEEP.BIN"), bytes("victim.txt", "kept\n"),
          bytes("victims/KEEP", "kept\n"), link("out/GOOD.txt", "../victim.txt"), link("out/a", "../victims"),
          bytes("out/c/KEEP", "kept\n"), link("out/c/d", "../../victims")},
         {"docs"}, 1,
         {message(tesk_export_message::not_written_format, {"docs/a/IN.BIN", "out/a/IN.txt", "Not a directory"}),
          message(tesk_export_message::not_written_format,
                  {"docs/c/d/e/DEEP.BIN", "out/c/d/e/DEEP.txt", "Not a directory"}),
          summary(1, 0, 0, 0, 2)},
         {"GOOD.txt", "a@", "c/KEEP", "c/d@"}, {{"../victim.txt", "kept\n"}, {"GOOD.txt", "docs/GOOD.BIN\n"}}},
        {"a directory at an output name is not written, and keeps what it holds",
         {doc("docs/GOOD.BIN"), doc("docs/NEW.BIN"), bytes("out/GOOD.txt/KEEP", "kept\n")}, {"docs"}, 1,
         {message(tesk_export_message::not_written_format, {"docs/GOOD.BIN", "out/GOOD.txt", "Is a directory"}),
          summary(1, 0, 0, 0, 1)},
         {"GOOD.txt/KEEP", "NEW.txt"}, {{"GOOD.txt/KEEP", "kept\n"}}},
        {"the output tree inside an input is never walked",
         {doc("docs/GOOD.BIN"), doc("docs/out/STALE.BIN")}, {"-o", "docs/out", "docs"}, 0, {summary(1, 0, 0, 0, 0)},
         {"GOOD.txt", "STALE.BIN"}, {}, "docs/out"},
        {"--no-clobber keeps a file that stands at an output name",
         {doc("docs/GOOD.BIN"), doc("docs/NEW.BIN"), bytes("out/GOOD.txt", "kept\n")}, {"--no-clobber", "docs"}, 1,
         {message(tesk_export_message::output_exists_format, {"docs/GOOD.BIN", "out/GOOD.txt"}), summary(1, 0, 0, 0, 1)},
         {"GOOD.txt", "NEW.txt"}, {{"GOOD.txt", "kept\n"}}},
        {"a report that cannot be written is told after the documents, and fails the run",
         {doc("docs/GOOD.BIN")}, {"--report", "/dev/full", "docs"}, 1,
         {message(tesk_export_message::not_written_format, {"--report", "/dev/full", "No space left on device"}),
          summary(1, 0, 0, 0, 0)},
         {"GOOD.txt"}},
        {"a path that is not there is unreadable; the run goes on",
         {doc("docs/GOOD.BIN")}, {"missing.BIN", "docs/GOOD.BIN"}, 1,
         {message(tesk_export_message::unreadable_format, {"missing.BIN", "No such file or directory"}),
          summary(1, 0, 0, 1, 0)},
         {"GOOD.txt"}},
        {"no document at all fails the run",
         {bytes("docs/NOTE.TXT", "memo\n")}, {"docs"}, 1, {not_document("docs/NOTE.TXT"), summary(0, 0, 1, 0, 0)}, {}},
        {"a definition file that cannot be read fails the run before any document",
         {doc("docs/GOOD.BIN")}, {"--definition", "none.DEF", "docs"}, 1,
         {message_with(tesk_message::unopened_file_format, "none.DEF")}, {}},
        {"an unknown option is a usage error",
         {doc("docs/GOOD.BIN")}, {"--bogus", "docs"}, 2,
         {message(tesk_export_message::usage_error_format, {"unknown option '--bogus'"})}, {}},
        {"no path is a usage error", {}, {}, 2,
         {message(tesk_export_message::usage_error_format, {"no PATH to convert"})}, {}},
    };
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST(TeskExportTest, EachCaseGivesItsFilesMessagesSummaryAndStatus)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const RunPlace place = fresh_run_place("export");
        lay_out(place.work, c.inputs);
        std::vector<std::string> arguments = c.arguments;
        if (std::find(arguments.begin(), arguments.end(), "-o") == arguments.end() && !arguments.empty())
            arguments.insert(arguments.begin(), {"-o", "out"});
        const TeskRun run = run_export(place, arguments);
        EXPECT_EQ(run.status, c.status);
        std::string messages;
        for (const std::string& line : c.messages)
            messages += line;
        EXPECT_EQ(run.err, messages);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(tree_of(place.work / c.output_directory), c.outputs);
        for (const auto& [file, text] : c.holding)
            EXPECT_NE(read_file(place.work / c.output_directory / file).find(text), std::string::npos) << file;
    }
}

// The converter's own documents: the fixture documents tesk converts, by path
// and in archives.
std::vector<Entry> fixture_inputs()
{
    return {copy_of("docs/sample.oas", fs::path(TESK_TEST_DATA_DIR).parent_path().parent_path() / "samples/sample.oas"),
            doc("docs/CUT.BIN", cut_document), doc("docs/GOOD.BIN"), doc("docs/sub/KANA.BIN", two_line_document),
            copy_of("docs/DOCS.LZH", archives / "titled/DOCS.LZH"), copy_of("docs/PILOT.LZH", archives / "pilot/PILOT.LZH"),
            copy_of("docs/PLAIN.LZH", archives / "listing/PLAIN.LZH"), bytes("docs/NOTE.TXT", "memo\n"),
            copy_of("NAMES.LZH", archives / "names/NAMES.LZH"), doc("docs/\x95\x5C.BIN")};
}

TEST(TeskExportTest, ShiftJisBytesAreTeskCsForTheSameArgument)
{
    const RunPlace place = fresh_run_place("export-sjis");
    lay_out(place.work, fixture_inputs());
    for (const std::string name : {"sample.oas", "CUT.BIN", "GOOD.BIN", "sub/KANA.BIN", "\x95\x5C.BIN"}) {
        SCOPED_TRACE(name);
        const std::string argument = "docs/" + name;
        fs::remove_all(place.work / "out");
        const TeskRun exported = run_export(place, {"--shift-jis", "-o", "out", argument});
        const TeskRun converted = run_tesk(place, {"-c", argument});
        EXPECT_EQ(exported.status, converted.status);
        const std::string leaf = fs::path(name).stem().string();
        EXPECT_EQ(read_file(place.work / "out" / (leaf + ".txt")), read_file(place.work / (leaf + ".LOD")));
    }
    // A member's text is what tesk writes for it once it is chosen from its archive.
    const TeskRun exported = run_export(place, {"--shift-jis", "-o", "members", "docs/DOCS.LZH", "docs/PILOT.LZH", "docs/PLAIN.LZH"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    int compared = 0;
    for (const auto& [archive, folder] : {std::pair{"titled", "DOCS.LZH"}, {"pilot", "PILOT.LZH"}, {"listing", "PLAIN.LZH"}}) {
        for (const auto& expected : fs::directory_iterator(archives / archive / "expected")) {
            if (expected.path().extension() != ".LOD")
                continue;
            // doc2.bin, stored in small letters, ends with its stored name, where
            // tesk writes the name it was chosen by.
            const fs::path text = place.work / "members" / folder / (expected.path().stem().string() + ".txt");
            if (expected.path().stem() == "DOC2")
                continue;
            EXPECT_EQ(read_file(text), read_file(expected.path())) << text;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 8);
}

// The options of the text's form beside tesk's letters and beside each other:
// the voiced marks and the trailing blanks as tesk's d and r give them, the
// body alone as the text less its header line and name line, CR LF as LF.
TEST(TeskExportTest, FormOptionsGiveTeskLettersTexts)
{
    const RunPlace place = fresh_run_place("export-forms");
    lay_out(place.work, {doc("docs/KANA.BIN", two_line_document)});
    const auto exported = [&](std::vector<std::string> options) {
        fs::remove_all(place.work / "out");
        options.insert(options.end(), {"-o", "out", "docs/KANA.BIN"});
        EXPECT_EQ(run_export(place, options).status, 0);
        return read_file(place.work / "out/KANA.txt");
    };
    const auto converted = [&](const std::string& letters) {
        EXPECT_EQ(run_tesk(place, {letters, "docs/KANA.BIN"}).status, 0);
        return read_file(place.work / "KANA.LOD");
    };
    EXPECT_EQ(exported({"--shift-jis", "--no-voiced-marks"}), converted("-cd"));
    EXPECT_EQ(exported({"--shift-jis", "--keep-trailing-blanks"}), converted("-cr"));
    EXPECT_EQ(exported({"--shift-jis", "--no-voiced-marks", "--keep-trailing-blanks"}), converted("-cdr"));
    const std::string whole = exported({});
    EXPECT_EQ(exported({"--body-only"}), "ｶﾞﾊﾟ\n本文\n");
    EXPECT_EQ(whole.substr(whole.find('\n') + 1), "ｶﾞﾊﾟ\n本文\ndocs/KANA.BIN\n");
    std::string cr_lf;
    for (const char c : whole)
        cr_lf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(exported({"--crlf"}), cr_lf);
}

// Everything a run leaves: its standard error, its report and every output file.
std::string whole_run(const RunPlace& place, const std::string& jobs)
{
    fs::remove_all(place.work / "out");
    const TeskRun run = run_export(place, {"-j", jobs, "-o", "out", "--report", "report.jsonl", "docs", "NAMES.LZH"});
    std::string everything = "status " + std::to_string(run.status) + "\n" + run.err + read_file(place.work / "report.jsonl");
    for (const std::string& name : tree_of(place.work / "out"))
        everything += "== " + name + "\n" + read_file(place.work / "out" / name);
    return everything;
}

TEST(TeskExportTest, EveryJobCountGivesTheSameOutputs)
{
    const RunPlace place = fresh_run_place("export-jobs");
    lay_out(place.work, fixture_inputs());
    for (int k = 0; k < 40; ++k)
        lay_out(place.work, {doc("docs/many/D" + std::to_string(k) + ".BIN", document_titled(std::to_string(k)))});
    const std::string one = whole_run(place, "1");
    EXPECT_NE(one.find("== many/D39.txt"), std::string::npos);
    EXPECT_EQ(whole_run(place, "4"), one);
    EXPECT_EQ(whole_run(place, "16"), one);
}

// The report read back by the checker: its lines.
std::vector<std::string> checked_report(const RunPlace& place, const std::string& report)
{
    const ProcessResult checked =
        run_process("/usr/bin/python3", {EXPORT_CHECKS, report, "out"}, place.work, {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(checked.status, 0) << checked.standard_output << checked.standard_error;
    return lines_of(checked.standard_output);
}

// Compiles the locale ja_JP in charset below locales, as LOCPATH names them
// (the machine may have no Japanese locale of its own); localedef warns that
// Shift-JIS is no ASCII, and makes it all the same.
std::string made_locale(const fs::path& locales, const std::string& charset)
{
    const std::string name = "ja_JP." + charset;
    fs::create_directories(locales);
    run_process("/usr/bin/localedef", {"-c", "-i", "ja_JP", "-f", charset, (locales / name).string()}, locales,
                {"PATH=/usr/bin:/bin"});
    EXPECT_TRUE(fs::exists(locales / name / "LC_CTYPE")) << "localedef made no " << name;
    return name;
}

// The system's words for error in that locale below locales.
std::string system_words(const fs::path& locales, const std::string& name, int error)
{
    setenv("LOCPATH", locales.c_str(), 1);
    const bool taken = std::setlocale(LC_ALL, name.c_str()) != nullptr;
    std::string words = taken ? std::strerror(error) : "";
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    return words;
}

std::string utf8_of_sjis(std::string_view sjis)
{
    return decoded_text(sjis, "CP932").value_or("");
}

// A message as a console shows it: its format in the console's encoding, each
// value given as the console shows it.
template <Placeholder... kinds>
std::string shown_on(bool utf8, MessageFormat<kinds...> format, const std::vector<std::string>& values)
{
    return splice_placeholders(utf8 ? utf8_of_sjis(format.text) : std::string(format.text), values);
}

// A reason in the program's words reaches a UTF-8 terminal in UTF-8 and a
// Shift-JIS one in Shift-JIS; the system's words, already in the locale's
// encoding (Japanese in ja_JP), pass as they stand, never converted as if they
// were Shift-JIS. The report gives both in UTF-8, whatever the locale.
TEST(TeskExportTest, ReasonsReachEachConsoleInItsEncodingAndTheReportInUtf8)
{
    const RunPlace place = fresh_run_place("export-reasons");
    // ﾂ and a kanji in Shift-JIS, C2 88 9F: C2 88 is also the UTF-8 form of a C1 control.
    const std::string tsu_kanji = "docs/\xc2\x88\x9f.TXT";
    lay_out(place.work, {doc("docs/CUT.BIN", cut_document), bytes(tsu_kanji, "memo\n")});
    const fs::path locales = place.root / "locales";
    const std::string cut_reason = early_end_reason(1, 0);
    const std::string utf8_locale = made_locale(locales, "UTF-8");
    const std::string utf8_missing = system_words(locales, utf8_locale, ENOENT);
    struct Console {
        std::string charset;
        bool utf8;
    };
    for (const Console& console : {Console{"UTF-8", true}, Console{"SJIS", false}}) {
        SCOPED_TRACE(console.charset);
        const std::string locale = console.charset == "UTF-8" ? utf8_locale : made_locale(locales, "SHIFT_JIS");
        const std::string missing = system_words(locales, locale, ENOENT);
        // Japanese words of the system, or the test shows nothing of them.
        EXPECT_NE(missing, system_words(locales, "C", ENOENT));
        const auto shown = [&](std::string_view sjis) { return console.utf8 ? utf8_of_sjis(sjis) : std::string(sjis); };
        fs::remove_all(place.work / "out");
        const TeskRun run = run_export(place, {"-o", "out", "--report", "report.jsonl", "docs", "missing.BIN"},
                                       {"LOCPATH=" + locales.string(), "LC_ALL=" + locale});
        EXPECT_EQ(run.status, 1);
        // A Shift-JIS terminal reads the name as Shift-JIS: every character stays.
        const std::string tsu_kanji_shown = console.utf8 ? "docs/<U+0088>\x9f.TXT" : tsu_kanji;
        EXPECT_EQ(run.err, shown_on(console.utf8, tesk_export_message::damaged_format, {"docs/CUT.BIN", shown(cut_reason)}) +
                               shown_on(console.utf8, tesk_export_message::not_document_format, {tsu_kanji_shown}) +
                               shown_on(console.utf8, tesk_export_message::unreadable_format, {"missing.BIN", missing}) +
                               shown_on(console.utf8, tesk_export_message::summary_format, {"0", "1", "1", "1", "0"}));
        const std::vector<std::string> lines = checked_report(place, "report.jsonl");
        const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
        EXPECT_TRUE(has("reason\tdocs/CUT.BIN\t\t" + utf8_of_sjis(cut_reason) + "\n"));
        EXPECT_TRUE(has("reason\tmissing.BIN\t\t" + utf8_missing + "\n"));
    }
}

// A document that is not written is told in the report by its own header, not
// by the document converted before it.
TEST(TeskExportTest, ReportOfADocumentNotWrittenTellsItsOwnTitle)
{
    const RunPlace place = fresh_run_place("export-kept-title");
    lay_out(place.work, {doc("docs/A.BIN", document_titled("一")), doc("docs/B.BIN", document_titled("二")),
                         bytes("out/B.txt", "kept\n")});
    const TeskRun run = run_export(place, {"-o", "out", "--no-clobber", "--report", "-", "docs"});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string kept = "{\"outcome\":\"not_written\",\"path\":\"docs/B.BIN\"";
    const std::size_t second = run.out.find(kept);
    ASSERT_NE(second, std::string::npos) << run.out;
    const std::string line = run.out.substr(second, run.out.find('\n', second) - second);
    EXPECT_NE(line.find("\"edition\":1,\"title\":\"二"), std::string::npos) << line;
}

TEST(TeskExportTest, ReportReadsBackAsJsonAndEveryTextIsStrictUtf8)
{
    const RunPlace place = fresh_run_place("export-report");
    lay_out(place.work, fixture_inputs());
    const TeskRun run = run_export(place, {"-o", "out", "--report", "-", "docs", "NAMES.LZH"});
    EXPECT_EQ(run.status, 1) << run.err;  // NAMES.LZH holds names that are refused
    write_file(place.work / "report.jsonl", run.out);
    const std::vector<std::string> lines = checked_report(place, "report.jsonl");
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("damaged\tdocs/CUT.BIN\t\tout/CUT.txt\n"));
    EXPECT_TRUE(has("not_document\tdocs/NOTE.TXT\t\t\n"));
    EXPECT_TRUE(has("converted\tdocs/PLAIN.LZH\tOA0001.BIN\tout/PLAIN.LZH/OA0001.txt\n"));
    EXPECT_TRUE(has("not_written\tNAMES.LZH\t\x1b]0;owned\a.BIN\t\n"));
    EXPECT_TRUE(has("converted\thex:646f63732f955c2e42494e\t\thex:6f75742f955c2e747874\n"));
    EXPECT_TRUE(has("utf8 ok 15\n"));
}

}  // namespace
