/*
 * Prepares the directories of a run, starts the program in them and turns what it leaves behind
 * into values a test can compare. A test calls fresh_run_place first, and the RunPlace it gets
 * ties the steps together: the program runs in work, TESK_EXEC_PATH points to helpers, and the
 * viewer there leaves its notes in records, to be read after the run. Starting directly and
 * starting through /bin/sh build the same environment.
 */
#include "tests/converter/tesk_process.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/fixture/scratch_directory.hpp"

namespace {

// The stand-in viewer notes its arguments and a copy of the file it was given.
constexpr const char* stand_in_viewer = R"(#!/bin/sh
records='@RECORDS@'
printf '%s\n' "$@" > "$records/viewer-arguments"
cat -- "$1" > "$records/viewer-shown"
)";

std::vector<std::string> environment_of(const RunPlace& place, const std::vector<std::string>& changes)
{
    std::vector<std::string> environment{"PATH=/usr/bin:/bin", "LC_ALL=C", "TESK_EXEC_PATH=" + place.helpers.string()};
    // The sanitizers' options pass through from the test's own environment when they are set
    // there.
    for (const char* kept : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(kept))
            environment.push_back(std::string(kept) + "=" + value);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        // The old entry goes first, so a name never stands twice: "LC_ALL=ja_JP.UTF-8" takes the
        // place of "LC_ALL=C". A bare "LC_ALL" has no '=', so it only removes.
        std::erase_if(environment, [&](const std::string& entry) { return entry.substr(0, entry.find('=')) == name; });
        if (change.find('=') != std::string::npos)
            environment.push_back(change);
    }
    return environment;
}

}  // namespace

RunPlace fresh_run_place(const std::string& purpose)
{
    RunPlace place;
    place.root = scratch_directory("run-" + purpose);
    place.work = place.root / "work";
    place.helpers = place.root / "helpers";
    place.records = place.root / "records";
    for (const fs::path& dir : {place.work, place.helpers, place.records})
        fs::create_directories(dir);
    std::string viewer = stand_in_viewer;
    // 9 is the length of "@RECORDS@".
    viewer.replace(viewer.find("@RECORDS@"), 9, place.records.string());
    write_file(place.helpers / "teskv", viewer);
    fs::permissions(place.helpers / "teskv", fs::perms::owner_all);
    return place;
}

TeskRun run_tesk(const RunPlace& place, const std::vector<std::string>& arguments, const std::vector<std::string>& changes,
                 const fs::path& program)
{
    const ProcessResult result = run_process(program, arguments, place.work, environment_of(place, changes));
    return {result.status, result.standard_output, result.standard_error};
}

// The ignored signal and the size limit both outlast exec, so the program meets a failed write
// instead of being killed.
TeskRun run_tesk_on_a_full_disk(const RunPlace& place, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& changes)
{
    // A file may grow to 512 bytes; a write past that fails (SIGXFSZ ignored).
    return run_tesk_from_script(place, "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", arguments, changes);
}

TeskRun run_tesk_from_script(const RunPlace& place, const std::string& script, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& changes, const fs::path& program)
{
    // After -c and the script, sh takes the next word as $0 and the rest as $1 onwards, hence the
    // program comes before its arguments.
    std::vector<std::string> words{"-c", script, program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const ProcessResult result = run_process("/bin/sh", words, place.work, environment_of(place, changes));
    return {result.status, result.standard_output, result.standard_error};
}

void make_document(const fs::path& path, const std::string& description)
{
    // The description lies beside the document only while it is built; left there, it would be one
    // more input for a run over that directory.
    const fs::path description_file = path.string() + ".description";
    write_file(description_file, description);
    const std::string command = "'" MAKE_OASYS_DOCUMENT "' '" + description_file.string() + "' '" + path.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << description;
    fs::remove(description_file);
}

// Each start of the viewer overwrites its notes, so they tell of the last start in this place.
std::string viewer_arguments(const RunPlace& place)
{
    return read_file(place.records / "viewer-arguments");
}

std::string viewer_shown(const RunPlace& place)
{
    return read_file(place.records / "viewer-shown");
}

fs::path shipped_definition_file()
{
    return fs::path(TESK_PROGRAM).parent_path() / "tesk.DEF";
}

std::vector<std::string> text_file_lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\r\nb" gives "a" and then "b(no line end)", while "a\r\n" gives "a" alone; a lone LF stays
    // inside its line.
    for (std::size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start) + "(no line end)");
    return lines;
}
