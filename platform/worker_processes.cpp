#include "platform/worker_processes.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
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
            close(ends[0]);
            // A worker outlives no parent: when the parent is gone, TERM ends it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            result_descriptor = ends[1];
            return static_cast<int>(number);
        }
        close(ends[1]);
        pool.workers.push_back(child);
        pool.result_pipes.push_back(ends[0]);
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

bool gather_results(WorkerPool& pool, int timeout_ms)
{
    std::vector<pollfd> waiting;
    std::vector<std::size_t> worker_of;
    for (std::size_t k = 0; k < pool.result_pipes.size(); ++k) {
        if (pool.result_pipes[k] < 0)
            continue;
        waiting.push_back({pool.result_pipes[k], POLLIN, 0});
        worker_of.push_back(k);
    }
    if (waiting.empty())
        return false;
    if (poll(waiting.data(), waiting.size(), timeout_ms) <= 0)
        return true;
    char piece[65536];
    for (std::size_t w = 0; w < waiting.size(); ++w) {
        if (waiting[w].revents == 0)
            continue;
        const std::size_t k = worker_of[w];
        const ssize_t got = read(pool.result_pipes[k], piece, sizeof piece);
        if (got > 0) {
            pool.pending[k].append(piece, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            close(pool.result_pipes[k]);
            pool.result_pipes[k] = -1;
        }
    }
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
