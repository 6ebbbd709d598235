// Loading a text when the memory runs out: the lines stored before stay, and the
// message stands at row 2, column 15. The array allocations of this test
// program can be made to fail after a number of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>

#include "tests/viewer/console_double.hpp"
#include "tests/viewer/viewer_run.hpp"
#include "viewer/text_lines.hpp"

namespace {

// Array allocations that may still succeed; -1: no limit.
int array_allocations_left = -1;

void* allocate(std::size_t size)
{
    if (array_allocations_left == 0)
        return nullptr;
    if (array_allocations_left > 0)
        --array_allocations_left;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new[](std::size_t size)
{
    if (void* block = allocate(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

const std::string cut_short_notice = teskv_message::memory_short;

// Some three megabytes of numbered lines, more than the first store takes.
std::string large_text()
{
    std::string text;
    char line[64];
    for (int k = 1; k <= 100000; ++k) {
        std::snprintf(line, sizeof line, "line %06d of the text\r\n", k);
        text += line;
    }
    return text;
}

TEST(MemoryShort, LoadingStopsWithTheLinesStoredBefore)
{
    const std::string path = test_file_path("memory.txt");
    std::ofstream(path, std::ios::binary) << large_text();
    start_console_double(25, 80, {});
    array_allocations_left = 1;
    const bool opened = open_text(path.c_str());
    load_whole_text();
    array_allocations_left = -1;
    std::remove(path.c_str());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(text_complete());
    EXPECT_TRUE(text_cut_short());
    ASSERT_GT(line_count(), 1000);
    ASSERT_LT(line_count(), 100000);
    // Every line stored is whole; nothing is written to the screen yet.
    char line[64];
    for (std::int64_t k = 0; k < line_count(); ++k) {
        std::snprintf(line, sizeof line, "line %06lld of the text", static_cast<long long>(k + 1));
        ASSERT_EQ(text_line(k), line);
    }
    EXPECT_EQ(screen_rows(), std::vector<std::string>(25));
    free_text();
}

TEST(MemoryShort, TheViewerGoesOnWithWhatWasStoredAndSaysSoOnTheLastRow)
{
    const std::string path = test_file_path("memory.txt");
    std::ofstream(path, std::ios::binary) << large_text();
    array_allocations_left = 1;
    const ViewerRun run = run_viewer_with({"teskv", path}, 25, 80, {0x5000, 0x5004, 0x2300});
    array_allocations_left = -1;
    std::remove(path.c_str());
    EXPECT_EQ(run.status, 0);
    // End reaches the last line stored, and the notice stays on row R, also
    // after the shell.
    const std::vector<std::vector<std::string>>& screens = screens_at_keys();
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screens[1][2], "line 000002 of the text");
    // The rest is loaded when the keys let it, here for End.
    // After End the bottom row shows the last line stored: line T + H - 1.
    const std::string bottom = screens[2][23];
    ASSERT_EQ(bottom.substr(0, 5), "line ");
    EXPECT_EQ(std::stoll(bottom.substr(5, 6)), run.top_line + 21);
    EXPECT_GT(run.top_line, 1000);
    EXPECT_EQ(screens[2][24], cut_short_notice);
    EXPECT_EQ(run.rows[24], cut_short_notice);
}

TEST(MemoryShort, NoMemoryAtAllShowsAnEmptyText)
{
    const std::string path = test_file_path("memory.txt");
    std::ofstream(path, std::ios::binary) << "first\nsecond\n";
    array_allocations_left = 0;
    const ViewerRun run = run_viewer_with({"teskv", path}, 25, 80, {0x5004});
    array_allocations_left = -1;
    std::remove(path.c_str());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows[2], "");
    EXPECT_EQ(run.rows[24], cut_short_notice);
}

}  // namespace
