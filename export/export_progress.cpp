/*
 * Draws one line of progress on standard error and takes it off again, with the state in the
 * caller's ExportProgress. start_progress must come first, since show_progress measures its times
 * and its rate from there. The shown flag links drawing and clearing, so clear_progress writes
 * nothing when no line stands.
 */
#include "export/export_progress.hpp"

#include <cstdio>
#include <string>
#include <unistd.h>

#include "messages/tesk_export_messages.hpp"
#include "platform/console_text.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto first_showing = std::chrono::milliseconds(500);
constexpr auto redrawing = std::chrono::milliseconds(100);

std::string one_decimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

bool progress_wanted(bool quiet)
{
    return !quiet && isatty(STDERR_FILENO) == 1;
}

void start_progress(ExportProgress& progress, bool quiet, std::uint64_t jobs, std::uint64_t bytes)
{
    progress.wanted = progress_wanted(quiet);
    progress.started = Clock::now();
    progress.drawn = progress.started;
    progress.jobs = jobs;
    progress.bytes = bytes;
}

void show_progress(ExportProgress& progress, std::uint64_t jobs_done, std::uint64_t bytes_done)
{
    const Clock::time_point now = Clock::now();
    // The redraw interval counts only while the line stands, so after clear_progress the next call
    // draws at once.
    if (!progress.wanted || now - progress.started < first_showing || (progress.shown && now - progress.drawn < redrawing))
        return;
    const double seconds = std::chrono::duration<double>(now - progress.started).count();
    const double rate = static_cast<double>(bytes_done) / seconds;
    // The half second waited above keeps seconds over zero. With 30 of 90 MB done in 2 s, the rate
    // is 15 MB/s and 4 s are left. bytes_done must not exceed progress.bytes, as the subtraction
    // is unsigned.
    const double left = rate > 0 ? static_cast<double>(progress.bytes - bytes_done) / rate : 0;
    constexpr double megabyte = 1e6;
    put_console_format(ConsoleStream::error, tesk_export_message::progress_format, std::size_t{jobs_done},
                       std::size_t{progress.jobs}, one_decimal(static_cast<double>(bytes_done) / megabyte),
                       one_decimal(rate / megabyte), static_cast<std::size_t>(left + 0.5));
    progress.shown = true;
    progress.drawn = now;
}

void clear_progress(ExportProgress& progress)
{
    if (!progress.shown)
        return;
    put_console_bytes(ConsoleStream::error, tesk_export_message::progress_clear);
    progress.shown = false;
}
