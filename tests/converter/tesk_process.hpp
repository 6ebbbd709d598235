// Runs the built tesk as a process in a scratch directory of its own, with a
// stand-in viewer that records how it was started and what it was shown.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/archive/process_runner.hpp"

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

// Builds an OASYS document from a description of make_oasys_document.
void make_document(const fs::path& path, const std::string& description);

// What the stand-in viewer was started with (one word a line; empty when it did
// not run) and the bytes of the file it was shown.
std::string viewer_arguments(const RunPlace& place);
std::string viewer_shown(const RunPlace& place);
// The shipped definition file beside the built tesk.
fs::path shipped_definition_file();

// Messages the runs are expected to give, as Shift-JIS.
// "がオープンできませんでした。\n", behind the name that could not be opened.
inline const std::string could_not_open =
    "\x82\xaa\x83I\x81[\x83v\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81" "B\n";
// "定義ファイルの読出しに異常が発生\n"
inline const std::string definition_unreadable =
    "\x92\xe8\x8b`\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x93\xc7\x8fo\x82\xb5\x82\xc9\x88\xd9\x8f\xed\x82\xaa\x94\xad\x90\xb6\n";
// "\nＯＡＳＹＳ文書ではありません。\n", the words alone: standard output is no terminal.
inline const std::string not_an_oasys_document =
    "\n\x82n\x82`\x82r\x82x\x82r\x95\xb6\x8f\x91\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81" "B\n";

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
