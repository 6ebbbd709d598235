// Runs the built tesk as a process in a scratch directory of its own, with a
// stand-in viewer that records how it was started and what it was shown.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/tesk_messages.hpp"
#include "tests/archive/process_runner.hpp"
#include "tests/fixture/shift_jis_text.hpp"

namespace fs = std::filesystem;

struct TeskRun {
    int status = -1;     // the exit status; -1 when it did not exit normally
    std::string out;     // standard output
    std::string err;     // standard error
};

// The directories of one test: work (the current directory of the run), helpers
// (TESK_EXEC_PATH, holding the stand-in viewer teskv) and records (the viewer's
// notes; standard output and error). All empty at the start.
struct RunPlace {
    fs::path root;
    fs::path work;
    fs::path helpers;
    fs::path records;
};

RunPlace fresh_run_place(const std::string& purpose);

// Runs tesk (the built one, or program) with these arguments in place.work. The
// environment holds only PATH, LC_ALL=C and TESK_EXEC_PATH=place.helpers, then
// each "NAME=value" of changes (a bare "NAME" removes NAME).
TeskRun run_tesk(const RunPlace& place, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& changes = {}, const fs::path& program = TESK_PROGRAM);

// As run_tesk, on a disk where no file can grow past 512 bytes.
TeskRun run_tesk_on_a_full_disk(const RunPlace& place, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& changes = {});
// As run_tesk, started by sh -c with the script, which runs tesk's command line
// as "$0" "$@" (exec "$0" "$@" at its end, for example).
TeskRun run_tesk_from_script(const RunPlace& place, const std::string& script, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& changes = {}, const fs::path& program = TESK_PROGRAM);

// Builds an OASYS document from a description of make_oasys_document.
void make_document(const fs::path& path, const std::string& description);

// What the stand-in viewer was started with (one word a line; empty when it did
// not run) and the bytes of the file it was shown.
std::string viewer_arguments(const RunPlace& place);
std::string viewer_shown(const RunPlace& place);
// The shipped definition file beside the built tesk.
fs::path shipped_definition_file();

// Messages the runs are expected to give.
// The message for a file that could not be opened, with its name.
inline std::string could_not_open(std::string_view name)
{
    return message_with(tesk_message::unopened_file_format, name);
}
// The line for a document that ended early after blocks_read whole blocks of
// block_count (none: the count is not known).
inline std::string early_end(std::string_view document, int blocks_read, std::optional<int> block_count)
{
    const std::string read = block_count ? splice_message(tesk_message::blocks_read_format, *block_count, blocks_read)
                                         : splice_message(tesk_message::blocks_read_uncounted_format, blocks_read);
    return splice_message(tesk_message::early_end_format, document,
                          splice_message(tesk_message::early_end_reason_format, read));
}
// The progress line for a document converted to output, or to the temporary
// file when output is empty.
inline std::string progress_line(std::string_view document, std::string_view output = "")
{
    if (output.empty())
        return message_with(tesk_message::temporary_progress_format, document);
    return message_with(tesk_message::lod_progress_format, document) +
           message_with(tesk_message::lod_progress_target_format, output);
}
inline const std::string definition_unreadable = tesk_message::definition_read_failure;
// The line for a viewer command that cannot be started, for the system's reason.
inline std::string viewer_not_started(std::string_view command, std::string_view reason = "No such file or directory")
{
    return message_with(tesk_message::viewer_unstarted_format, command) +
           message_with(tesk_message::viewer_unstarted_reason_format, reason);
}
// The message for a file that is no OASYS document, the words alone: standard
// output is no terminal.
inline const std::string not_an_oasys_document = tesk_message::not_oasys_document;

// A type 2 document of two lines, 4 cells each: half-width ｶﾞﾊﾟ followed by
// blanks, then 本文.
inline constexpr const char* two_line_document = R"(type 2
record_cells 4
line_cells 4
title "題"
line "ｶﾞﾊﾟ  "
line "本文"
last_block_records 2
)";
// Its lines as converted, with and without the voiced marks and trimming.
inline constexpr std::string_view kana_with_marks = "\xB6\xDE\xCA\xDF";
inline constexpr std::string_view kana_without_marks = "\xB6\xCA";
inline constexpr std::string_view kana_blanks_kept = "  \x81\x40\x81\x40";
inline constexpr std::string_view second_line = "\x96\x7B\x95\xB6";

// The lines of a converted text file, each without its CR LF.
std::vector<std::string> text_file_lines(const std::string& bytes);
