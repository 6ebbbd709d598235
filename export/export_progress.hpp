// The progress line: only where standard error is a terminal, only once the run
// has taken half a second, redrawn at most ten times a second, cleared at the end.
#pragma once
#include <chrono>
#include <cstdint>

struct ExportProgress {
    bool wanted = false;  // standard error is a terminal and the run is not quiet
    bool shown = false;   // the line stands on the terminal now
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point drawn;
    std::uint64_t jobs = 0;
    std::uint64_t bytes = 0;
};

// Whether the line is drawn at all: standard error is a terminal and the run is
// not quiet.
bool progress_wanted(bool quiet);
void start_progress(ExportProgress& progress, bool quiet, std::uint64_t jobs, std::uint64_t bytes);
// Draws the line for jobs_done and bytes_done when it is time to.
void show_progress(ExportProgress& progress, std::uint64_t jobs_done, std::uint64_t bytes_done);
// Takes the line off the terminal, before a message or at the end.
void clear_progress(ExportProgress& progress);
