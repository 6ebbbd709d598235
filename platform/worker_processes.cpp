#include "platform/worker_processes.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/owned_files.hpp"
#include "text/bounded_text.hpp"

unsigned usable_processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

namespace {

// In a worker, the record it shares with its parent.
UnsentResults* own_record = nullptr;

// Starts a worker at place (pool.result_pipes and the others hold one entry a
// place already); as start_workers.
int start_worker(WorkerPool& pool, std::size_t place, int& result_descriptor)
{
    UnsentResults& unsent = pool.unsent[place];
    unsent.jobs_taken.store(0);
    unsent.job_at_hand.store(no_job);
    unsent.bytes.store(0);
    unsent.work_directory[0] = '\0';
    unsent.work_name[0] = '\0';
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return -1;
    }
    if (child == 0) {
        // The parent's ends of the other workers' pipes are not this worker's.
        for (const int descriptor : pool.result_pipes)
            if (descriptor >= 0)
                close(descriptor);
        for (const int descriptor : pool.endings)
            if (descriptor >= 0)
                close(descriptor);
        close(ends[0]);
        // A worker outlives no parent: when the parent is gone, TERM ends it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        result_descriptor = ends[1];
        own_record = &unsent;
        return static_cast<int>(place);
    }
    close(ends[1]);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    pool.workers.push_back(child);
    pool.result_pipes[place] = ends[0];
    // Through the system call itself: the C library's header of it is not fit for C++.
    pool.endings[place] = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    pool.pending[place].clear();
    return -1;
}

}  // namespace

int start_workers(WorkerPool& pool, unsigned count, int& result_descriptor)
{
    void* shared = mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return -1;
    pool.next_job = new (shared) std::atomic<std::uint64_t>(0);
    // Only the pages a worker writes its results in are ever given memory.
    void* unsent = mmap(nullptr, count * sizeof(UnsentResults), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (unsent == MAP_FAILED)
        return -1;
    pool.unsent = static_cast<UnsentResults*>(unsent);
    for (unsigned place = 0; place < count; ++place) {
        new (&pool.unsent[place]) UnsentResults;
        pool.result_pipes.push_back(-1);
        pool.endings.push_back(-1);
        pool.pending.emplace_back();
        if (start_worker(pool, place, result_descriptor) >= 0)
            return static_cast<int>(place);
        if (pool.result_pipes[place] < 0) {
            pool.result_pipes.pop_back();
            pool.endings.pop_back();
            pool.pending.pop_back();
            break;
        }
    }
    return -1;
}

int restart_worker(WorkerPool& pool, std::size_t place, std::uint64_t jobs_in_all, int& result_descriptor)
{
    // One that took no job would only end again: each worker started again
    // stands for a job done or lost, so there are never more than the jobs.
    if (pool.unsent[place].jobs_taken.load() == 0 || pool.next_job->load() >= jobs_in_all)
        return -1;
    return start_worker(pool, place, result_descriptor);
}

std::uint64_t take_next_job(WorkerPool& pool, std::size_t place)
{
    UnsentResults& unsent = pool.unsent[place];
    unsent.jobs_taken.fetch_add(1, std::memory_order_relaxed);
    const std::uint64_t job = pool.next_job->fetch_add(1);
    unsent.job_at_hand.store(job, std::memory_order_relaxed);
    return job;
}

namespace {

bool send_whole(int result_descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(result_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Appends the frame to what is kept, when it fits; the parent sees it only
// once it is whole.
bool keep(UnsentResults& unsent, std::string_view frame)
{
    const std::uint64_t kept = unsent.bytes.load(std::memory_order_relaxed);
    if (frame.size() > unsent.held.size() - kept)
        return false;
    std::memcpy(unsent.held.data() + kept, frame.data(), frame.size());
    unsent.bytes.store(kept + frame.size(), std::memory_order_release);
    return true;
}

}  // namespace

bool send_kept_results(WorkerPool& pool, std::size_t place, int result_descriptor)
{
    UnsentResults& unsent = pool.unsent[place];
    const std::uint64_t kept = unsent.bytes.load(std::memory_order_relaxed);
    if (kept == 0)
        return true;
    // Kept until the pipe has taken them: a worker lost in the middle of a send
    // leaves the parent some of them twice, which it takes once.
    if (!send_whole(result_descriptor, std::string_view(unsent.held.data(), kept)))
        return false;
    unsent.bytes.store(0, std::memory_order_release);
    return true;
}

bool put_results(WorkerPool& pool, std::size_t place, int result_descriptor, std::string_view frame, bool send_now)
{
    UnsentResults& unsent = pool.unsent[place];
    if (!keep(unsent, frame)) {
        if (!send_kept_results(pool, place, result_descriptor))
            return false;
        // A frame larger than all the room goes as it is: should the worker be
        // lost while it goes, its job is lost with it.
        if (!keep(unsent, frame)) {
            if (!send_whole(result_descriptor, frame))
                return false;
        }
    }
    unsent.job_at_hand.store(no_job, std::memory_order_relaxed);
    return !send_now || send_kept_results(pool, place, result_descriptor);
}

void tell_work_directory(std::string_view path)
{
    if (own_record != nullptr && !copy_text(own_record->work_directory, path))
        own_record->work_directory[0] = '\0';
}

void end_worker(int result_descriptor)
{
    close(result_descriptor);
    delete_owned_files();
    _exit(0);
}

namespace {

// Results are read every few milliseconds rather than as each is sent: a send
// into a pipe that no one waits on wakes no one, which costs the worker less
// than waking the parent. A worker's end, told by its pidfd, wakes it at once.
constexpr int results_read_every_ms = 2;

// Reads what the worker's pipe holds into its pending bytes, closing the pipe
// (and what tells of the worker's end) once the worker has closed it.
void read_pipe(WorkerPool& pool, std::size_t worker)
{
    char piece[65536];
    for (;;) {
        const ssize_t got = read(pool.result_pipes[worker], piece, sizeof piece);
        if (got > 0) {
            pool.pending[worker].append(piece, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return;
        close(pool.result_pipes[worker]);
        pool.result_pipes[worker] = -1;
        if (pool.endings[worker] >= 0)
            close(pool.endings[worker]);
        pool.endings[worker] = -1;
        pool.ended.push_back(worker);
        return;
    }
}

}  // namespace

bool gather_results(WorkerPool& pool, int timeout_ms)
{
    std::vector<pollfd> waiting;
    for (std::size_t k = 0; k < pool.result_pipes.size(); ++k)
        if (pool.result_pipes[k] >= 0)
            waiting.push_back({pool.endings[k] >= 0 ? pool.endings[k] : pool.result_pipes[k], POLLIN, 0});
    if (waiting.empty())
        return false;
    poll(waiting.data(), waiting.size(), std::min(timeout_ms, results_read_every_ms));
    for (std::size_t k = 0; k < pool.result_pipes.size(); ++k)
        if (pool.result_pipes[k] >= 0)
            read_pipe(pool, k);
    return true;
}

std::string take_unsent_results(WorkerPool& pool, std::size_t place)
{
    UnsentResults& unsent = pool.unsent[place];
    std::string frames(unsent.held.data(), unsent.bytes.load(std::memory_order_acquire));
    unsent.bytes.store(0);
    return frames;
}

std::uint64_t job_at_end(const WorkerPool& pool, std::size_t place)
{
    return pool.unsent[place].job_at_hand.load(std::memory_order_relaxed);
}

std::string work_file_at_end(const WorkerPool& pool, std::size_t place)
{
    const UnsentResults& unsent = pool.unsent[place];
    const std::string_view name = text_of(unsent.work_name);
    if (name.empty())
        return {};
    std::string path(text_of(unsent.work_directory));
    if (!path.empty())
        path += '/';
    return path.append(name);
}

bool wait_for_workers(WorkerPool& pool)
{
    bool all_well = true;
    for (const pid_t worker : pool.workers) {
        int status = 0;
        while (waitpid(worker, &status, 0) < 0 && errno == EINTR) {
        }
        all_well = all_well && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    pool.workers.clear();
    return all_well;
}
