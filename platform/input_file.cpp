/*
 * Sorts an input by fstat into regular file, stream or refused kind, and fills the InputFile only
 * once nothing can fail any more. Streams leave either opening function in blocking mode, so
 * input_waiting is the way to learn beforehand whether read_input_file would wait. An InputFile
 * has no destructor, so each successful opening needs its close_input_file.
 */
#include "platform/input_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

InputOpening kind_refused(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return InputOpening::directory;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return InputOpening::device;
    return InputOpening::opened;
}

// Once open, a stream's reads wait for its writer as usual.
bool make_blocking(int descriptor)
{
    const int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

InputOpening open_input_file(InputFile& file, const char* name)
{
    // Overwrites without closing: a file still open here would lose its descriptor.
    file = InputFile{};
    // Without O_NONBLOCK, opening a FIFO waits for a writer, and a device may hang.
    const int descriptor = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return InputOpening::failed;
    struct stat status {};
    InputOpening opening = InputOpening::failed;
    if (fstat(descriptor, &status) == 0)
        opening = kind_refused(status);
    // A regular file's reads never wait, O_NONBLOCK or not.
    if (opening == InputOpening::opened && !S_ISREG(status.st_mode) && !make_blocking(descriptor))
        opening = InputOpening::failed;
    if (opening != InputOpening::opened) {
        // close may change errno, which has to keep the reason for a failed opening.
        const int error = errno;
        close(descriptor);
        errno = error;
        return opening;
    }
    file.descriptor = descriptor;
    file.regular = S_ISREG(status.st_mode);
    if (file.regular && status.st_size > 0)
        file.size = static_cast<std::size_t>(status.st_size);
    return opening;
}

InputOpening open_standard_input(InputFile& file)
{
    file = InputFile{};
    struct stat status {};
    if (fstat(STDIN_FILENO, &status) != 0 || !(S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISREG(status.st_mode)))
        return InputOpening::device;
    // The copy shares its offset and status flags with standard input, so make_blocking acts on
    // both.
    const int descriptor = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0 || !make_blocking(descriptor)) {
        if (descriptor >= 0)
            close(descriptor);
        return InputOpening::failed;
    }
    file.descriptor = descriptor;
    file.regular = S_ISREG(status.st_mode);
    // The whole file's size, not what is left: with 40 of 100 bytes already read, size is 100 and
    // the reads give 60.
    if (file.regular && status.st_size > 0)
        file.size = static_cast<std::size_t>(status.st_size);
    return InputOpening::opened;
}

bool input_waiting(const InputFile& file)
{
    if (file.regular || file.descriptor < 0)
        return true;
    pollfd waiting{file.descriptor, POLLIN, 0};
    // A hang-up or a failed poll (-1) counts as waiting too, leaving the read to report it.
    return poll(&waiting, 1, 0) != 0;
}

std::ptrdiff_t read_input_file(InputFile& file, std::span<char> buffer)
{
    for (;;) {
        const ssize_t got = read(file.descriptor, buffer.data(), buffer.size());
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

void close_input_file(InputFile& file)
{
    if (file.descriptor >= 0)
        close(file.descriptor);
    // With descriptor back at -1, a second close does nothing.
    file = InputFile{};
}
