// Work shared out among worker processes: each is a fork of the program, takes
// the next job of a list from a counter they share, and sends its results back
// through a pipe of its own, a few jobs' at a time. What a worker has done and
// not sent yet it keeps in memory it shares with its parent, so that a worker
// lost in the middle of a run costs no more than the job at hand, and the
// parent starts another in its place. A worker ends when its parent does: the
// ending signal it then gets deletes its own files, as it would for the program.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/limits.hpp"

// A worker's results not sent yet, whole, where its parent reads them once the
// worker has ended, however it ended; the job it is at and that job's work file;
// and how many jobs it has taken.
inline constexpr std::size_t unsent_results_capacity_bytes = 256 * 1024;
inline constexpr std::uint64_t no_job = ~std::uint64_t{0};
struct UnsentResults {
    std::atomic<std::uint64_t> jobs_taken{0};
    std::atomic<std::uint64_t> job_at_hand{no_job};
    std::atomic<std::uint64_t> bytes{0};  // of held, published once they are written
    // The work file of the job at hand, where it has a name, for the parent to
    // delete should the worker be lost: its directory, by a path the two agree
    // on, and its name there, told before it is made (both ending in a zero).
    std::array<char, name_capacity_bytes> work_directory;
    std::array<char, name_capacity_bytes> work_name;
    std::array<char, unsent_results_capacity_bytes> held;
};

// The workers by their place (their number): a worker started in place of one
// that ended takes its place.
struct WorkerPool {
    std::atomic<std::uint64_t>* next_job = nullptr;  // shared with the workers
    UnsentResults* unsent = nullptr;                  // one a place, each shared with its worker
    std::vector<pid_t> workers;                       // every worker started, to be waited for
    std::vector<int> result_pipes;  // the parent's ends (never blocking), one a place; -1 once it has ended
    // What tells the parent of a worker's end at once: its pidfd; -1 where none
    // could be had (its pipe is then waited on) and once its pipe has ended.
    std::vector<int> endings;
    std::vector<std::string> pending;  // what came through each pipe and is not yet taken
    std::vector<std::size_t> ended;    // the places whose worker has ended since the caller last looked
};

// The processors this process may run on (at least 1).
unsigned usable_processors();

// Starts count workers. Returns -1 in the parent, where pool.workers holds
// those started (none when not one could be); in a worker, its place (from 0),
// and result_descriptor is then the pipe to write results to.
int start_workers(WorkerPool& pool, unsigned count, int& result_descriptor);
// Starts a worker in the place of one that has ended, when that one took a job
// and jobs of the jobs_in_all are left to take; returns as start_workers
// (-1 in the parent also when none was started).
int restart_worker(WorkerPool& pool, std::size_t place, std::uint64_t jobs_in_all, int& result_descriptor);
// The next job for the worker at place to take: 0, 1, 2, ... across all of them.
std::uint64_t take_next_job(WorkerPool& pool, std::size_t place);
// The results of the job at hand, one whole frame: kept with those of the jobs
// done since the last send, and sent with them when send_now or when they would
// not fit; the worker is then at no job. False when the parent is gone.
bool put_results(WorkerPool& pool, std::size_t place, int result_descriptor, std::string_view frame, bool send_now);
// In a worker: tells its parent the directory its work files are made in now
// (a path the two agree on); their names it tells through the file table
// (tell_names_made, with the record's work_name). Nothing in the parent.
void tell_work_directory(std::string_view path);
// Sends what the worker at place has kept; false when the parent is gone.
bool send_kept_results(WorkerPool& pool, std::size_t place, int result_descriptor);
// Ends a worker: closes its pipe and leaves without the program's exit steps,
// which are the parent's.
[[noreturn]] void end_worker(int result_descriptor);

// Waits up to timeout_ms, or less, for results; appends what came, by place,
// to pool.pending, and the places whose worker has ended to pool.ended. False
// once every worker's pipe has ended (all have left).
bool gather_results(WorkerPool& pool, int timeout_ms);
// The results that the ended worker at place had kept and not sent, whole
// frames; what came through its pipe may hold some of them again.
std::string take_unsent_results(WorkerPool& pool, std::size_t place);
// The job that the ended worker at place was at when it ended (no_job for
// none; a worker that ended as it should was at one past the last); its
// results may have been kept or sent all the same.
std::uint64_t job_at_end(const WorkerPool& pool, std::size_t place);
// The work file that the ended worker at place told of last, its directory
// and name joined ("" for none); it may not have been made.
std::string work_file_at_end(const WorkerPool& pool, std::size_t place);
// Waits for every worker to end; false when one ended other than by exit status 0.
bool wait_for_workers(WorkerPool& pool);
