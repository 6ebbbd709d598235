// The run, case by case from tests/data/<case>/: arguments (one a line), an
// optional environment (NAME=value a line), input/ (copied into the current
// directory; NAME.description is built into the document NAME, NAME.hex, a
// document written out by hand, is turned into its bytes) and expected/:
// status, stdout, stderr, what the viewer was given (viewer-arguments,
// viewer-shown; absent: it did not run) and every file the run leaves, byte for
// byte. Nothing else may be left in the current directory.
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "tests/converter/tesk_process.hpp"
#include "tests/fixture/annotated_hex.hpp"

namespace {

constexpr std::string_view description_suffix = ".description";
constexpr std::string_view hex_suffix = ".hex";
const std::set<std::string> run_records{"status", "stdout", "stderr", "viewer-arguments", "viewer-shown"};

std::vector<std::string> lines_of(const fs::path& path)
{
    std::vector<std::string> lines;
    std::string text = read_file(path);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> case_names()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(TESK_TEST_DATA_DIR))
        if (fs::exists(entry.path() / "arguments"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Puts the case's input into the current directory; gives the names it made.
std::set<std::string> lay_out_input(const fs::path& input, const RunPlace& place)
{
    std::set<std::string> made;
    if (!fs::exists(input))
        return made;
    for (const std::string& name : directory_names(input)) {
        std::string made_name = name;
        if (name.ends_with(description_suffix)) {
            made_name.resize(name.size() - description_suffix.size());
            make_document(place.work / made_name, read_file(input / name));
        } else if (name.ends_with(hex_suffix)) {
            made_name.resize(name.size() - hex_suffix.size());
            write_file(place.work / made_name, bytes_of_annotated_hex(read_file(input / name)));
        } else {
            fs::copy_file(input / name, place.work / made_name);
        }
        made.insert(made_name);
    }
    return made;
}

void expect_same_bytes(const std::string& actual, const fs::path& expected_file)
{
    const std::string expected = read_file(expected_file);
    EXPECT_EQ(actual, expected) << expected_file;
}

class RunOutputBytesTest : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(RunOutputBytesTest, GivesTheExpectedBytes)
{
    const fs::path case_dir = fs::path(TESK_TEST_DATA_DIR) / GetParam();
    const fs::path expected = case_dir / "expected";
    const RunPlace place = fresh_run_place(GetParam());
    std::set<std::string> left = lay_out_input(case_dir / "input", place);
    const std::vector<std::string> environment =
        fs::exists(case_dir / "environment") ? lines_of(case_dir / "environment") : std::vector<std::string>{};
    const TeskRun run = run_tesk(place, lines_of(case_dir / "arguments"), environment);

    EXPECT_EQ(std::to_string(run.status) + "\n", read_file(expected / "status"));
    expect_same_bytes(run.out, expected / "stdout");
    expect_same_bytes(run.err, expected / "stderr");
    for (const char* record : {"viewer-arguments", "viewer-shown"}) {
        if (fs::exists(expected / record))
            expect_same_bytes(read_file(place.records / record), expected / record);
        else
            EXPECT_FALSE(fs::exists(place.records / record)) << record;
    }
    for (const std::string& name : directory_names(expected)) {
        if (run_records.contains(name))
            continue;
        expect_same_bytes(read_file(place.work / name), expected / name);
        left.insert(name);
    }
    EXPECT_EQ(directory_names(place.work), std::vector<std::string>(left.begin(), left.end()));
}

INSTANTIATE_TEST_SUITE_P(Data, RunOutputBytesTest, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
