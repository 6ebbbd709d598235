// The work file on a POSIX system.
#include "outside/lha/lha_arch.hpp"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ending_signals.hpp"

namespace {

constexpr char work_name_pattern[] = ".lha-work-XXXXXX";
static_assert(sizeof work_name_pattern <= work_name_capacity_bytes);

// The name of the work file that exists now, for the signal handler: set and
// cleared only while the ending signals are blocked, so the handler never sees
// half a name nor removes a file already renamed into place.
std::array<char, work_name_capacity_bytes> existing_work_name{};
volatile std::sig_atomic_t work_file_exists = 0;

// Only async-signal-safe calls: the handler has been reset to the default, so
// raising the signal again ends lha by it once the handler returns.
extern "C" void remove_work_file_and_end(int signal_number)
{
    if (work_file_exists != 0)
        unlink(existing_work_name.data());
    raise(signal_number);
}

sigset_t block_ending_signals()
{
    const sigset_t blocked = ending_signal_set();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    return previous;
}

void unblock_signals(const sigset_t& previous)
{
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// A new file's mode as the user's umask makes it.
mode_t plain_file_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void catch_lha_signals()
{
    note_inherited_signals();
    make_write_failures_plain();
    struct sigaction action {};
    action.sa_handler = remove_work_file_and_end;
    action.sa_flags = SA_RESETHAND;
    action.sa_mask = ending_signal_set();
    // A signal ignored when lha started (nohup, a background job) stays ignored.
    for (const int signal_number : ending_signals)
        if (!ignored_from_start(signal_number))
            sigaction(signal_number, &action, nullptr);
}

bool create_work_file(WorkFile& file)
{
    std::memcpy(file.name.data(), work_name_pattern, sizeof work_name_pattern);
    const sigset_t previous = block_ending_signals();
    file.descriptor = mkstemp(file.name.data());
    if (file.descriptor >= 0) {
        existing_work_name = file.name;
        work_file_exists = 1;
    }
    unblock_signals(previous);
    if (file.descriptor < 0)
        return false;
    // mkstemp makes the file private; the extracted file is an ordinary one.
    if (fchmod(file.descriptor, plain_file_mode()) != 0) {
        discard_work_file(file);
        return false;
    }
    return true;
}

bool write_work_file(WorkFile& file, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        ssize_t written = write(file.descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool finish_work_file(WorkFile& file, const char* final_name)
{
    int closed = close(file.descriptor);
    file.descriptor = -1;
    const sigset_t previous = block_ending_signals();
    const bool renamed = closed == 0 && rename(file.name.data(), final_name) == 0;
    const int error = errno;
    if (!renamed)
        unlink(file.name.data());
    work_file_exists = 0;
    unblock_signals(previous);
    errno = error;
    return renamed;
}

void discard_work_file(WorkFile& file)
{
    int error = errno;
    if (file.descriptor >= 0)
        close(file.descriptor);
    file.descriptor = -1;
    const sigset_t previous = block_ending_signals();
    unlink(file.name.data());
    work_file_exists = 0;
    unblock_signals(previous);
    errno = error;
}
