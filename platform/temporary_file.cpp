#include "platform/temporary_file.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/limits.hpp"
#include "platform/owned_files.hpp"
#include "platform/run_signals.hpp"
#include "text/bounded_text.hpp"

namespace {

constexpr std::string_view unique_part = "XXXXXX";
constexpr mode_t private_mode = 0600;

bool is_same_file(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A file left by an earlier run of ours may be taken over only when it is a
// regular file of our own, its only name is this one (a hard link planted by
// someone else would let the run empty a file of ours elsewhere), and no run
// holds its lock. The checks follow the lock, so that a file deleted by its
// run in the meantime is not taken.
bool take_over(int descriptor, const char* name)
{
    struct stat opened {};
    struct stat named {};
    return flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &opened) == 0 &&
           S_ISREG(opened.st_mode) && opened.st_uid == geteuid() && opened.st_nlink == 1 &&
           lstat(name, &named) == 0 && is_same_file(opened, named) && ftruncate(descriptor, 0) == 0 &&
           fchmod(descriptor, private_mode) == 0;
}

// Opens the fixed name: a new file, or an old one of ours taken over; -1 else.
int open_fixed_name(const char* name)
{
    int descriptor = open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, private_mode);
    if (descriptor >= 0) {
        // Another run may have taken the new file over before the lock.
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return descriptor;
        close(descriptor);
        return -1;
    }
    struct stat named {};
    if (lstat(name, &named) != 0 || !S_ISREG(named.st_mode))
        return -1;
    descriptor = open(name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0 && !take_over(descriptor, name)) {
        close(descriptor);
        descriptor = -1;
    }
    return descriptor;
}

// "DIR/tesktmp.XXXXXX" for "DIR/tesktmp.$$$".
bool unique_pattern(std::string_view fixed_name, std::span<char> pattern)
{
    const std::size_t slash = fixed_name.rfind('/');
    const std::size_t leaf = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = fixed_name.rfind('.');
    const std::size_t kept = dot == std::string_view::npos || dot < leaf ? fixed_name.size() : dot + 1;
    return copy_text(pattern, fixed_name.substr(0, kept)) && append_text(pattern, unique_part);
}

int open_unique_name(std::span<char> name)
{
    std::array<char, name_capacity_bytes> pattern{};
    if (!unique_pattern(text_of(name), pattern))
        return -1;
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !copy_text(name, text_of(pattern))) {
        unlink(pattern.data());
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// The locked descriptor stays with the record; the text goes through a second
// one, which the text stream closes.
int record_locked(OwnedFile temporary_file, const char* name, int locked)
{
    const int writer = fcntl(locked, F_DUPFD_CLOEXEC, 0);
    if (writer >= 0 && own_file(temporary_file, name, locked))
        return writer;
    unlink(name);
    close(locked);
    if (writer >= 0)
        close(writer);
    return -1;
}

}  // namespace

int create_temporary_file(OwnedFile temporary_file, std::span<char> name, bool fixed_name_usable)
{
    const EndingSignalsHeld held;
    int locked = fixed_name_usable ? open_fixed_name(name.data()) : -1;
    if (locked < 0)
        locked = open_unique_name(name);
    return locked < 0 ? -1 : record_locked(temporary_file, name.data(), locked);
}
