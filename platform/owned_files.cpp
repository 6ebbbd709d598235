#include "platform/owned_files.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/limits.hpp"
#include "platform/run_signals.hpp"
#include "text/bounded_text.hpp"

namespace {

struct OwnedEntry {
    std::array<char, name_capacity_bytes> name{};
    int at_directory = AT_FDCWD;  // the directory name is looked up in
    volatile std::sig_atomic_t recorded = 0;
    int descriptor = -1;
    bool directory = false;  // an empty directory by the time it is removed
    // A file without a name yet, held by descriptor: there is nothing to delete,
    // as the system frees it when its last descriptor closes.
    bool unnamed = false;
    bool descriptor_lent = false;  // the caller's, closed by the caller
};

std::array<OwnedEntry, owned_file_capacity> owned_files;
// Where each file's names are told, by place (tell_names_made); none by default.
std::array<std::span<char>, owned_file_capacity> told_names;

OwnedEntry& entry_of(OwnedFile which)
{
    return owned_files[static_cast<std::size_t>(which)];
}

// Tells name where the file's names are told ("" once it has none).
void tell_name(OwnedFile which, std::string_view name)
{
    const std::span<char> told = told_names[static_cast<std::size_t>(which)];
    if (!told.empty() && !copy_text(told, name))
        told[0] = '\0';
}

// The handler of an ending signal reads an entry only while it is recorded:
// recorded is cleared before anything else of the entry changes, and set only
// once all of it is written (record), the fences keeping the compiler from
// moving the other writes across. So the handler never sees an entry half
// written, even where the signals are not held.
void forget(OwnedEntry& entry)
{
    entry.recorded = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (entry.descriptor >= 0 && !entry.descriptor_lent)
        close(entry.descriptor);
    entry.descriptor = -1;
}

bool record(OwnedEntry& entry, int at_directory, const char* name, int descriptor, bool unnamed = false,
            bool descriptor_lent = false)
{
    forget(entry);
    if (!copy_text(entry.name, name))
        return false;
    entry.at_directory = at_directory;
    entry.descriptor = descriptor;
    entry.directory = false;
    entry.unnamed = unnamed;
    entry.descriptor_lent = descriptor_lent;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    entry.recorded = 1;
    return true;
}

// Async-signal-safe.
void remove_entry(const OwnedEntry& entry)
{
    if (entry.unnamed)
        return;
    unlinkat(entry.at_directory, entry.name.data(), entry.directory ? AT_REMOVEDIR : 0);
}

// Links the open file itself to target, in the entry's directory. Where the kernel asks a privilege for
// that (before Linux 6.10, for a file the run opened itself), the file is
// named through /proc instead, a longer look-up.
bool link_anew(const OwnedEntry& entry, const char* target)
{
    static bool by_descriptor = true;
    if (by_descriptor) {
        if (linkat(entry.descriptor, "", entry.at_directory, target, AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT && errno != EPERM)
            return false;
        by_descriptor = false;
    }
    std::array<char, 32> path{};
    std::snprintf(path.data(), path.size(), "/proc/self/fd/%d", entry.descriptor);
    return linkat(AT_FDCWD, path.data(), entry.at_directory, target, AT_SYMLINK_FOLLOW) == 0;
}

// Tries names for pattern (ending in "XXXXXX") until made tells one made, or
// fails for another reason than a name that stands already; pattern then holds
// the name made. Each name is told before it is tried: a process stopped for
// good as the file is made leaves its name known.
template <typename Make>
bool make_unique_name(OwnedFile which, std::span<char> pattern, Make made)
{
    const std::string_view written(pattern.data());
    if (!written.ends_with("XXXXXX")) {
        errno = EINVAL;
        return false;
    }
    char* unique = pattern.data() + written.size() - 6;
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int tries = 100;
    for (int attempt = 0; attempt < tries; ++attempt) {
        std::array<unsigned char, 6> random{};
        if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size()))
            break;
        for (std::size_t k = 0; k < random.size(); ++k)
            unique[k] = letters[random[k] % letters.size()];
        tell_name(which, written);
        if (made())
            return true;
        if (errno != EEXIST)
            break;
    }
    // What stands at the name told is not the run's.
    const int error = errno;
    tell_name(which, "");
    errno = error;
    return false;
}

// A named entry, whose file can be renamed.
bool is_named(const OwnedEntry& entry)
{
    return entry.recorded != 0 && !entry.unnamed;
}

}  // namespace

void tell_names_made(OwnedFile which, std::span<char> told)
{
    told_names[static_cast<std::size_t>(which)] = told;
    tell_name(which, "");
}

bool own_file(OwnedFile which, const char* name, int descriptor)
{
    const EndingSignalsHeld held;
    return record(entry_of(which), AT_FDCWD, name, descriptor);
}

int create_owned_unique_file(OwnedFile which, std::span<char> pattern, int at_directory)
{
    const EndingSignalsHeld held;
    int descriptor = -1;
    const auto made = [&] {
        descriptor = openat(at_directory, pattern.data(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return descriptor >= 0;
    };
    if (!make_unique_name(which, pattern, made))
        return -1;
    record(entry_of(which), at_directory, pattern.data(), -1);  // fits: the pattern is the same size
    return descriptor;
}

bool create_owned_unique_directory(OwnedFile which, std::span<char> pattern)
{
    const EndingSignalsHeld held;
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    OwnedEntry& entry = entry_of(which);
    record(entry, AT_FDCWD, pattern.data(), -1);  // fits: the pattern is the same size
    entry.directory = true;
    return true;
}

int create_owned_unnamed_file(OwnedFile which, const char* directory, int at_directory, mode_t mode,
                              bool descriptor_lent)
{
    static const bool links_by_descriptor = access("/proc/self/fd", X_OK) == 0;
    if (!links_by_descriptor) {
        errno = EOPNOTSUPP;
        return -1;
    }
    // The ending signals are not held: whenever one comes, before the file is
    // recorded or after, it leaves nothing behind, as a file without a name
    // goes with the last of the run's descriptors, and the handler passes over
    // an entry recorded as unnamed.
    const int descriptor = openat(at_directory, directory, O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (descriptor < 0)
        return -1;
    const int kept = descriptor_lent ? descriptor : fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
        close(descriptor);
        return -1;
    }
    record(entry_of(which), at_directory, "", kept, true, descriptor_lent);
    return descriptor;
}

bool name_owned_file(OwnedFile which, std::span<char> pattern)
{
    const EndingSignalsHeld held;
    OwnedEntry& entry = entry_of(which);
    if (!entry.unnamed || entry.recorded == 0 || !make_unique_name(which, pattern, [&] { return link_anew(entry, pattern.data()); }))
        return false;
    record(entry, entry.at_directory, pattern.data(), -1);  // fits: the pattern is the same size
    return true;
}

const char* owned_file_name(OwnedFile which)
{
    const OwnedEntry& entry = entry_of(which);
    return is_named(entry) ? entry.name.data() : "";
}

int owned_file_directory(OwnedFile which)
{
    return entry_of(which).at_directory;
}

int owned_unnamed_descriptor(OwnedFile which)
{
    const OwnedEntry& entry = entry_of(which);
    return entry.recorded != 0 && entry.unnamed ? entry.descriptor : -1;
}

bool rename_owned_file(OwnedFile which, const char* target)
{
    const EndingSignalsHeld held;
    OwnedEntry& entry = entry_of(which);
    if (!is_named(entry) || renameat(entry.at_directory, entry.name.data(), entry.at_directory, target) != 0)
        return false;
    forget(entry);
    tell_name(which, "");
    return true;
}

bool rename_owned_file_anew(OwnedFile which, const char* target)
{
    OwnedEntry& entry = entry_of(which);
    // A file without a name is linked in without the signals held: one that
    // comes before the link leaves nothing, as above, and one that comes after
    // it finds the entry still unnamed and leaves the text in place, as the
    // texts in place stay.
    if (entry.recorded != 0 && entry.unnamed) {
        if (!link_anew(entry, target))
            return false;
        forget(entry);
        return true;
    }
    const EndingSignalsHeld held;
    if (entry.recorded == 0 ||
        renameat2(entry.at_directory, entry.name.data(), entry.at_directory, target, RENAME_NOREPLACE) != 0)
        return false;
    forget(entry);
    tell_name(which, "");
    return true;
}

bool exchange_owned_file(OwnedFile which, const char* target)
{
    const EndingSignalsHeld held;
    const OwnedEntry& entry = entry_of(which);
    return is_named(entry) &&
           renameat2(entry.at_directory, entry.name.data(), entry.at_directory, target, RENAME_EXCHANGE) == 0;
}

bool owned_name_is_directory(OwnedFile which)
{
    const OwnedEntry& entry = entry_of(which);
    struct stat status {};
    return is_named(entry) && fstatat(entry.at_directory, entry.name.data(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(status.st_mode);
}

void delete_owned_file(OwnedFile which)
{
    const EndingSignalsHeld held;
    OwnedEntry& entry = entry_of(which);
    if (entry.recorded != 0)
        remove_entry(entry);
    forget(entry);
    tell_name(which, "");
}

void delete_owned_files()
{
    for (const OwnedEntry& entry : owned_files) {
        if (entry.recorded == 0)
            continue;
        std::atomic_signal_fence(std::memory_order_seq_cst);  // the entry as record wrote it
        remove_entry(entry);
    }
}
