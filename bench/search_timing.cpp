// search_timing FILE PATTERN RUNS
// Loads FILE as the viewer does and times, RUNS times, a forward search for
// PATTERN (Shift-JIS) from the first line and a backward one from the last,
// over the whole text. Prints the fastest load, forward and backward search,
// in milliseconds, and the line of the forward hit (-1 for a miss).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "viewer/text_lines.hpp"
#include "viewer/text_search.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: search_timing FILE PATTERN RUNS\n");
        return 2;
    }
    const std::string_view pattern = argv[2];
    const int runs = std::max(std::atoi(argv[3]), 1);
    double load = 0, forward = 0, backward = 0;
    TextHit hit;
    for (int n = 0; n < runs; ++n) {
        auto start = Clock::now();
        if (!open_text(argv[1]))
            return 1;
        load_whole_text();
        const double load_ms = milliseconds_since(start);
        start = Clock::now();
        hit = find_forward(pattern, 0);
        const double forward_ms = milliseconds_since(start);
        start = Clock::now();
        find_backward(pattern, line_count());
        const double backward_ms = milliseconds_since(start);
        load = n == 0 ? load_ms : std::min(load, load_ms);
        forward = n == 0 ? forward_ms : std::min(forward, forward_ms);
        backward = n == 0 ? backward_ms : std::min(backward, backward_ms);
        free_text();
    }
    std::printf("%.1f %.1f %.1f %lld\n", load, forward, backward, static_cast<long long>(hit.line));
    return 0;
}
