// Work shared out among worker processes: each is a fork of the program, takes
// the next job of a list from a counter they share, and sends its results back
// through a pipe of its own. A worker ends when its parent does: the ending
// signal it then gets deletes its own files, as it would for the program.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct WorkerPool {
    std::atomic<std::uint64_t>* next_job = nullptr;  // shared with the workers
    std::vector<pid_t> workers;
    std::vector<int> result_pipes;  // the parent's ends (never blocking), one a worker; -1 once it has ended
    // What tells the parent of a worker's end at once: its pidfd; -1 where none
    // could be had (its pipe is then waited on) and once its pipe has ended.
    std::vector<int> endings;
    std::vector<std::string> pending;  // what came through each pipe and is not yet taken
};

// The processors this process may run on (at least 1).
unsigned usable_processors();

// Starts count workers. Returns -1 in the parent, where pool.workers holds
// those started (none when not one could be); in a worker, its number (from 0),
// and result_descriptor is then the pipe to write results to.
int start_workers(WorkerPool& pool, unsigned count, int& result_descriptor);
// The next job for a worker to take: 0, 1, 2, ... across all of them.
std::uint64_t take_next_job(WorkerPool& pool);
// Writes bytes whole to a worker's pipe; false when the parent is gone.
bool send_result(int result_descriptor, std::string_view bytes);
// Ends a worker: closes its pipe and leaves without the program's exit steps,
// which are the parent's.
[[noreturn]] void end_worker(int result_descriptor);

// Waits up to timeout_ms, or less, for results; appends what came, by worker,
// to pool.pending. False once every worker's pipe has ended (all have left).
bool gather_results(WorkerPool& pool, int timeout_ms);
// Waits for every worker to end; false when one ended other than by exit status 0.
bool wait_for_workers(WorkerPool& pool);
