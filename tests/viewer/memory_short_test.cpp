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

TEST(MemoryShort, LoadingStopsWithTheLinesStoredBefore)
{
    const std::string path = test_file_path("memory.txt");
    std::ofstream(path, std::ios::binary) << "first\nsecond\nthird\nfourth\n";
    text_lines = TextLines{};
    start_console_double(25, 80, {});
    array_allocations_left = 2;
    const bool loaded = load_text(path.c_str());
    array_allocations_left = -1;
    std::remove(path.c_str());
    EXPECT_TRUE(loaded);
    ASSERT_EQ(text_lines.last_line, 1);
    EXPECT_STREQ(stored_line(0), "first\n");
    EXPECT_STREQ(stored_line(1), "second\n");
    EXPECT_EQ(screen_row(2), std::string(14, ' ') + teskv_message::memory_short);
    free_text();
}

TEST(MemoryShort, TheViewerGoesOnWithWhatWasStored)
{
    const std::string path = test_file_path("memory.txt");
    std::ofstream(path, std::ios::binary) << "first\nsecond\nthird\nfourth\n";
    array_allocations_left = 3;
    const ViewerRun run = run_viewer_with({"teskv", path}, 25, 80, {0x5000});
    array_allocations_left = -1;
    std::remove(path.c_str());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows[2], "first");
    EXPECT_EQ(run.rows[4], "third");
    EXPECT_EQ(run.rows[5], "");
    // The second header row's filler covers the message.
    EXPECT_EQ(run.rows[1].find(std::string_view(teskv_message::memory_short).substr(0, 2)), std::string::npos);
}

}  // namespace
