// The work file on a POSIX system.
#include "outside/lha/lha_arch.hpp"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char work_name_pattern[] = ".lha-work-XXXXXX";
static_assert(sizeof work_name_pattern <= work_name_capacity_bytes);

// A new file's mode as the user's umask makes it.
mode_t plain_file_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool create_work_file(WorkFile& file)
{
    std::memcpy(file.name.data(), work_name_pattern, sizeof work_name_pattern);
    file.descriptor = mkstemp(file.name.data());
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
    if (closed != 0 || rename(file.name.data(), final_name) != 0) {
        int error = errno;
        unlink(file.name.data());
        errno = error;
        return false;
    }
    return true;
}

void discard_work_file(WorkFile& file)
{
    int error = errno;
    if (file.descriptor >= 0)
        close(file.descriptor);
    file.descriptor = -1;
    unlink(file.name.data());
    errno = error;
}

const char* last_system_error()
{
    return std::strerror(errno);
}
