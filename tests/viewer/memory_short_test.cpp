// Loading a text when the memory runs out: the lines stored before stay, and the
// notice stands on the last row. The memory for the text's bytes comes from
// the functions below in this test program, which can be made to refuse
// memory of more than a number of bytes, and note the most asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/text_memory.hpp"
#include "console/double/console_double.hpp"
#include "tests/viewer/viewer_run.hpp"
#include "viewer/text_lines.hpp"

namespace {

// The largest memory a reservation may have; and the most asked for.
std::size_t reservable_bytes = SIZE_MAX;
std::size_t most_asked_bytes = 0;

}  // namespace

bool reserve_text_memory(TextMemory& memory, std::size_t capacity)
{
    if (capacity <= memory.capacity)
        return true;
    most_asked_bytes = std::max(most_asked_bytes, capacity);
    if (capacity > reservable_bytes)
        return false;
    void* bytes = std::realloc(memory.bytes, capacity);
    if (bytes == nullptr)
        return false;
    memory = {static_cast<char*>(bytes), capacity};
    return true;
}

void release_text_memory(TextMemory& memory)
{
    std::free(memory.bytes);
    memory = TextMemory{};
}

namespace {

const std::string cut_short_notice = teskv_message::memory_short;

std::string line_of_the_text(std::int64_t k)
{
    char line[64];
    std::snprintf(line, sizeof line, "line %06lld of the text", static_cast<long long>(k));
    return line;
}

// Some two and a half megabytes of numbered lines, written by a thread into a
// pipe that the viewer reads as a stream, more than its first buffer holds.
// The writer ends when the viewer has read all or the pipe is closed.
struct PipedText {
    int read_end = -1;
    std::thread writer;

    PipedText()
    {
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        read_end = ends[0];
        writer = std::thread([write_end = ends[1]] {
            std::string text;
            for (int k = 1; k <= 100000; ++k)
                text += line_of_the_text(k) + "\r\n";
            for (std::size_t at = 0; at < text.size();) {
                const ssize_t put = write(write_end, text.data() + at, text.size() - at);
                if (put <= 0)
                    break;
                at += static_cast<std::size_t>(put);
            }
            close(write_end);
        });
    }
    ~PipedText()
    {
        close(read_end);
        writer.join();
    }
    std::string name() const { return "/dev/fd/" + std::to_string(read_end); }
};

TEST(MemoryShort, LoadingStopsWithTheLinesStoredBefore)
{
    const PipedText piped;
    start_console_double(25, 80, {});
    reservable_bytes = 1024 * 1024;
    const bool opened = open_text(piped.name().c_str());
    load_whole_text();
    EXPECT_FALSE(load_more_text());
    reservable_bytes = SIZE_MAX;
    EXPECT_TRUE(opened);
    EXPECT_TRUE(text_cut_short());
    ASSERT_GT(line_count(), 1000);
    ASSERT_LT(line_count(), 100000);
    // Every line stored is whole but the last, which may have been cut; nothing
    // is written to the screen yet.
    for (std::int64_t k = 0; k + 1 < line_count(); ++k)
        ASSERT_EQ(text_line(k), line_of_the_text(k + 1));
    EXPECT_EQ(line_of_the_text(line_count()).rfind(text_line(line_count() - 1), 0), 0u);
    EXPECT_EQ(screen_rows(), std::vector<std::string>(25));
    free_text();
}

TEST(MemoryShort, TheViewerGoesOnWithWhatWasStoredAndSaysSoOnTheLastRow)
{
    const PipedText piped;
    reservable_bytes = 1024 * 1024;
    // The text is read while no key is pressed, until the memory is full.
    const ViewerRun run = run_viewer_with({"teskv", piped.name()}, 25, 80,
                                          {keys_arrive_later, 0x5000, 0x5004, keys_arrive_later, 0x2300});
    reservable_bytes = SIZE_MAX;
    EXPECT_EQ(run.status, 0);
    const std::vector<std::vector<std::string>>& screens = screens_at_keys();
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screens[0][24], cut_short_notice);
    EXPECT_EQ(screens[1][2], "line 000002 of the text");
    // After End the bottom row shows the last line stored, line T + H - 1 (cut
    // where the memory ran out), below line T + H - 2.
    EXPECT_GT(run.top_line, 1000);
    EXPECT_EQ(screens[2][22], line_of_the_text(run.top_line + 20));
    EXPECT_EQ(line_of_the_text(run.top_line + 21).rfind(screens[2][23], 0), 0u);
    // The notice stays on row R, also after the shell, until the viewer ends.
    EXPECT_EQ(screens[2][24], cut_short_notice);
    EXPECT_EQ(screens[3][24], cut_short_notice);
    EXPECT_EQ(run.rows[24], "");
}

TEST(MemoryShort, NoMemoryAtAllShowsAnEmptyText)
{
    const PipedText piped;
    reservable_bytes = 0;
    const ViewerRun run = run_viewer_with({"teskv", piped.name()}, 25, 80, {0x5004});
    reservable_bytes = SIZE_MAX;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows[2], "");
    EXPECT_EQ(screens_at_keys().back()[24], cut_short_notice);
}

}  // namespace

namespace {

TEST(MemoryShort, AFileLargerThanTheBoundAsksForNoMoreMemoryThanTheBound)
{
    // 40 GB of zero bytes, no line feed among them: the first screen comes
    // from its first pieces, and the memory asked for stays within the bound.
    const std::string path = test_file_path("sparse.txt");
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ASSERT_EQ(truncate(path.c_str(), std::int64_t{40} << 30), 0);
    most_asked_bytes = 0;
    const ViewerRun run = run_viewer_with({"teskv", path}, 25, 80, {0x5000});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows[2], std::string(80, '?'));
    EXPECT_EQ(run.top_line, 2);
    EXPECT_GT(most_asked_bytes, 0u);
    EXPECT_LE(most_asked_bytes, text_bound_bytes);
    std::remove(path.c_str());
}

}  // namespace
