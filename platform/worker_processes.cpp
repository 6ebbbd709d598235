#include "platform/worker_processes.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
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

unsigned usable_processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

int start_workers(WorkerPool& pool, unsigned count, int& result_descriptor)
{
    void* shared = mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return -1;
    pool.next_job = new (shared) std::atomic<std::uint64_t>(0);
    const pid_t parent = getpid();
    for (unsigned number = 0; number < count; ++number) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            break;
        const pid_t child = fork();
        if (child < 0) {
            close(ends[0]);
            close(ends[1]);
            break;
        }
        if (child == 0) {
            // The parent's ends of the earlier workers' pipes are not this worker's.
            for (const int descriptor : pool.result_pipes)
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
            return static_cast<int>(number);
        }
        close(ends[1]);
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
        pool.workers.push_back(child);
        pool.result_pipes.push_back(ends[0]);
        // Through the system call itself: the C library's header of it is not fit for C++.
        pool.endings.push_back(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
        pool.pending.emplace_back();
    }
    return -1;
}

std::uint64_t take_next_job(WorkerPool& pool)
{
    return pool.next_job->fetch_add(1);
}

bool send_result(int result_descriptor, std::string_view bytes)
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
