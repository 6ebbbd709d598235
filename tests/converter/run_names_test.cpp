/*
 * Checks how the names of the definition, temporary and output files are settled. The settle
 * functions work on the global run_settings, so a test first resets it, then copies its input into
 * a buffer there, calls the function and reads the answer from the same object. The temporary name
 * takes its input from TMP in this process's environment instead. A name that outgrows its buffer
 * ends the process with status 1, so those cases run in a child process through EXPECT_EXIT.
 * last_separator is tested directly on plain strings.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "converter/output_names.hpp"
#include "converter/run_settings.hpp"
#include "messages/tesk_messages.hpp"
#include "tests/fixture/shift_jis_text.hpp"
#include "text/bounded_text.hpp"

namespace {

// What the run says of a name too long for its buffer, up to the capacity.
std::string too_long(std::string_view what)
{
    // EXPECT_EXIT takes this as a regular expression and searches the child's standard error for
    // it, so the message may go on after it.
    return message_start_with(tesk_message::name_too_long_format, what);
}

std::string text_held(const NameBuffer& buffer)
{
    return std::string(text_of(buffer));
}

// run_settings outlives each test, so without a fresh object a flag cleared in one test, such as
// definition_name_from_program, would still be cleared in the next.
void start_settings()
{
    run_settings = RunSettings{};
}

}  // namespace

TEST(DefinitionFileNameTest, ReplacesOnlyTheExtensionOfTheProgramsOwnName)
{
    // Only a dot in the last path part starts an extension: /home/u/.local/bin/tesk has none
    // there, so .DEF is added, while tesk.x.y loses just .y and becomes tesk.x.DEF.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/usr/local/bin/tesk", "/usr/local/bin/tesk.DEF"},
        {"/home/u/.local/bin/tesk", "/home/u/.local/bin/tesk.DEF"},
        {"/opt/tesk-0.26/bin/TESK.EXE", "/opt/tesk-0.26/bin/TESK.DEF"},
        {"/opt/a.b/tesk.x.y", "/opt/a.b/tesk.x.DEF"},
        {"tesk", "tesk.DEF"},
    };
    for (const auto& [program, expected] : cases) {
        start_settings();
        copy_text(run_settings.definition_file_name, program);
        settle_definition_file_name();
        EXPECT_EQ(text_held(run_settings.definition_file_name), expected) << program;
    }
}

TEST(DefinitionFileNameTest, NameGivenWithAtIsUsedUnchanged)
{
    start_settings();
    copy_text(run_settings.definition_file_name, "MY");
    // The flag's default, on which the test above relies, adds .DEF; with false even a name
    // without an extension stays as it is.
    run_settings.definition_name_from_program = false;
    settle_definition_file_name();
    EXPECT_EQ(text_held(run_settings.definition_file_name), "MY");
}

TEST(DefinitionFileNameTest, ProgramPathIsTheRealExecutable)
{
    start_settings();
    take_program_path();
    const std::string path = text_held(run_settings.definition_file_name);
    EXPECT_EQ(path.front(), '/');
    // The leaf is this test program's own file name, so building it under another name makes the
    // check fail.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "run_names_test");
}

TEST(DefinitionFileNameTest, PathWithoutRoomForTheExtensionEndsTheRun)
{
    start_settings();
    // Three bytes are left, one fewer than .DEF needs; taking the length from the buffer keeps
    // this true when its capacity changes.
    copy_text(run_settings.definition_file_name, std::string(run_settings.definition_file_name.size() - 3, 'a'));
    EXPECT_EXIT(settle_definition_file_name(), testing::ExitedWithCode(1),
                too_long(tesk_message::definition_file_name_label));
}

TEST(TemporaryFileNameTest, FollowsTmp)
{
    struct TmpCase {
        const char* tmp;  // nullptr: TMP unset
        const char* expected;
    };
    const std::vector<TmpCase> cases{
        {nullptr, "tesktmp.$$$"},
        {"/var/tmp", "/var/tmp/tesktmp.$$$"},
        {"/var/tmp/", "/var/tmp/tesktmp.$$$"},
        {"D:\\", "D:\\tesktmp.$$$"},
        {"with blank", "with blank/tesktmp.$$$"},
        {"", "tesktmp.$$$"},
    };
    for (const TmpCase& c : cases) {
        start_settings();
        if (c.tmp == nullptr)
            unsetenv("TMP");
        else
            setenv("TMP", c.tmp, 1);
        settle_temporary_file_name();
        EXPECT_EQ(text_held(run_settings.temporary_file_name), c.expected) << (c.tmp ? c.tmp : "(unset)");
    }
}

TEST(TemporaryFileNameTest, TmpTooLongEndsTheRun)
{
    start_settings();
    // Fits alone, but not with the file's name behind it.
    setenv("TMP", std::string(run_settings.temporary_file_name.size() - 5, 't').c_str(), 1);
    EXPECT_EXIT(settle_temporary_file_name(), testing::ExitedWithCode(1), too_long("TMP"));
    setenv("TMP", std::string(run_settings.temporary_file_name.size() + 10, 't').c_str(), 1);
    EXPECT_EXIT(settle_temporary_file_name(), testing::ExitedWithCode(1), too_long("TMP"));
}

TEST(OutputFileNameTest, FollowsTheDocumentName)
{
    struct OutputCase {
        const char* document;
        bool keep_directory;
        const char* expected;
    };
    const std::vector<OutputCase> cases{
        {"C:\\DOCS\\A.BIN", false, "A.LOD"},
        {"C:\\DOCS\\A.BIN", true, "C:\\DOCS\\A.LOD"},
        {"docs/old/A.BIN", false, "A.LOD"},
        {"docs/old/A.BIN", true, "docs/old/A.LOD"},
        {"A:B.BIN", false, "A:B.LOD"},
        {"DOC", false, "DOC.LOD"},
        // The extension is that of the name's own part; its leading dots are none.
        {"..\\DOC", true, "..\\DOC.LOD"},
        {"dir.x/DOC", true, "dir.x/DOC.LOD"},
        {"/x/my.docs/NOTES", true, "/x/my.docs/NOTES.LOD"},
        {"./NOTES", true, "./NOTES.LOD"},
        {"./NOTES", false, "NOTES.LOD"},
        {".profile", false, ".profile.LOD"},
        {"dir/.profile", true, "dir/.profile.LOD"},
        {"dir/.a.BIN", true, "dir/.a.LOD"},
        {"dir.x/DOC", false, "DOC.LOD"},
        {"a/b\\c.d.e", false, "c.d.LOD"},
        // 表 is 95 5C and ソ is 83 5C: a trail byte 5C is no separator.
        {"\x95\x5C.BIN", false, "\x95\x5C.LOD"},
        {"\x83\x5C\x83t\x83g.BIN", false, "\x83\x5C\x83t\x83g.LOD"},
        {"dir\\\x95\x5C.BIN", false, "\x95\x5C.LOD"},
        // A lead byte before a byte that cannot be a trail stays alone: the 5C behind 95 7F separates.
        {"\x95\x7F\x5CX.BIN", false, "X.LOD"},
        // 95 95 is a pair, so the 5C after it is a separator of its own.
        {"\x95\x95\x5CX.BIN", false, "X.LOD"},
        // あ in UTF-8 is E3 81 82: the '/' behind it separates.
        {"\xE3\x81\x82/x.BIN", false, "x.LOD"},
        {"\xE3\x81\x82/x.BIN", true, "\xE3\x81\x82/x.LOD"},
        {"", false, ".LOD"},
    };
    for (const OutputCase& c : cases) {
        start_settings();
        copy_text(run_settings.document_name, c.document);
        settle_output_file_name(c.keep_directory);
        EXPECT_EQ(text_held(run_settings.output_file_name), c.expected) << c.document << (c.keep_directory ? " j" : "");
    }
}

TEST(OutputFileNameTest, NameWithoutRoomForTheExtensionEndsTheRun)
{
    start_settings();
    // Two bytes are left for the four of .LOD, and the name has no extension whose room could be
    // reused.
    copy_text(run_settings.document_name, std::string(run_settings.document_name.size() - 2, 'd'));
    EXPECT_EXIT(settle_output_file_name(true), testing::ExitedWithCode(1), too_long(tesk_message::output_file_name_label));
}

TEST(LastSeparatorTest, EitherSlashOutsideAShiftJisPair)
{
    EXPECT_EQ(last_separator("a/b\\c"), 3u);
    EXPECT_EQ(last_separator("a\\b/c"), 3u);
    EXPECT_EQ(last_separator("abc"), std::string_view::npos);
    EXPECT_EQ(last_separator("\x95\x5C"), std::string_view::npos);
    // 2F is no trail byte, so 95 stands alone; the '/' at 1 and the 5C at 2 both separate, and the
    // later one counts.
    EXPECT_EQ(last_separator("\x95/\x5C"), 2u);
    // A lead byte at the very end has no trail.
    EXPECT_EQ(last_separator("a\\\x95"), 1u);
}
