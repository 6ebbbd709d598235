#include "platform/owned_files.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <unistd.h>

#include "platform/limits.hpp"
#include "platform/run_signals.hpp"
#include "text/bounded_text.hpp"

namespace {

struct OwnedEntry {
    std::array<char, name_capacity_bytes> name{};
    volatile std::sig_atomic_t recorded = 0;
    int descriptor = -1;
    bool directory = false;  // an empty directory by the time it is removed
    // A file without a name yet, held by descriptor: there is nothing to delete,
    // as the system frees it when its last descriptor closes.
    bool unnamed = false;
};

std::array<OwnedEntry, owned_file_capacity> owned_files;

OwnedEntry& entry_of(OwnedFile which)
{
    return owned_files[static_cast<std::size_t>(which)];
}

// Called with the ending signals held.
void forget(OwnedEntry& entry)
{
    entry.recorded = 0;
    if (entry.descriptor >= 0)
        close(entry.descriptor);
    entry.descriptor = -1;
}

bool record(OwnedEntry& entry, const char* name, int descriptor)
{
    forget(entry);
    if (!copy_text(entry.name, name))
        return false;
    entry.descriptor = descriptor;
    entry.directory = false;
    entry.unnamed = false;
    entry.recorded = 1;
    return true;
}

// Async-signal-safe.
void remove_entry(const OwnedEntry& entry)
{
    if (entry.unnamed)
        return;
    if (entry.directory)
        rmdir(entry.name.data());
    else
        unlink(entry.name.data());
}

// Links the open file itself to target. Where the kernel asks a privilege for
// that (before Linux 6.10, for a file the run opened itself), the file is
// named through /proc instead, a longer look-up.
bool link_anew(const OwnedEntry& entry, const char* target)
{
    static bool by_descriptor = true;
    if (by_descriptor) {
        if (linkat(entry.descriptor, "", AT_FDCWD, target, AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT && errno != EPERM)
            return false;
        by_descriptor = false;
    }
    std::array<char, 32> path{};
    std::snprintf(path.data(), path.size(), "/proc/self/fd/%d", entry.descriptor);
    return linkat(AT_FDCWD, path.data(), AT_FDCWD, target, AT_SYMLINK_FOLLOW) == 0;
}

// A named entry, whose file can be renamed.
bool is_named(const OwnedEntry& entry)
{
    return entry.recorded != 0 && !entry.unnamed;
}

}  // namespace

bool own_file(OwnedFile which, const char* name, int descriptor)
{
    const EndingSignalsHeld held;
    return record(entry_of(which), name, descriptor);
}

int create_owned_unique_file(OwnedFile which, std::span<char> pattern)
{
    const EndingSignalsHeld held;
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    record(entry_of(which), pattern.data(), -1);  // fits: the pattern is the same size
    return descriptor;
}

bool create_owned_unique_directory(OwnedFile which, std::span<char> pattern)
{
    const EndingSignalsHeld held;
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    OwnedEntry& entry = entry_of(which);
    record(entry, pattern.data(), -1);  // fits: the pattern is the same size
    entry.directory = true;
    return true;
}

int create_owned_unnamed_file(OwnedFile which, const char* directory)
{
    static const bool links_by_descriptor = access("/proc/self/fd", X_OK) == 0;
    if (!links_by_descriptor) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const EndingSignalsHeld held;
    const int descriptor = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return -1;
    const int kept = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
        close(descriptor);
        return -1;
    }
    OwnedEntry& entry = entry_of(which);
    record(entry, "", kept);
    entry.unnamed = true;
    return descriptor;
}

bool name_owned_file(OwnedFile which, std::span<char> pattern)
{
    const EndingSignalsHeld held;
    OwnedEntry& entry = entry_of(which);
    const std::string_view written(pattern.data());
    if (!entry.unnamed || entry.recorded == 0 || !written.ends_with("XXXXXX"))
        return false;
    char* unique = pattern.data() + written.size() - 6;
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int tries = 100;
    for (int attempt = 0; attempt < tries; ++attempt) {
        std::array<unsigned char, 6> random{};
        if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size()))
            return false;
        for (std::size_t k = 0; k < random.size(); ++k)
            unique[k] = letters[random[k] % letters.size()];
        if (link_anew(entry, pattern.data())) {
            record(entry, pattern.data(), -1);  // fits: the pattern is the same size
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

const char* owned_file_name(OwnedFile which)
{
    const OwnedEntry& entry = entry_of(which);
    return is_named(entry) ? entry.name.data() : "";
}

bool rename_owned_file(OwnedFile which, const char* target)
{
    const EndingSignalsHeld held;
    OwnedEntry& entry = entry_of(which);
    if (!is_named(entry) || rename(entry.name.data(), target) != 0)
        return false;
    forget(entry);
    return true;
}

bool rename_owned_file_anew(OwnedFile which, const char* target)
{
    const EndingSignalsHeld held;
    OwnedEntry& entry = entry_of(which);
    if (entry.recorded == 0)
        return false;
    const bool placed = entry.unnamed ? link_anew(entry, target)
                                      : renameat2(AT_FDCWD, entry.name.data(), AT_FDCWD, target, RENAME_NOREPLACE) == 0;
    if (!placed)
        return false;
    forget(entry);
    return true;
}

bool exchange_owned_file(OwnedFile which, const char* target)
{
    const EndingSignalsHeld held;
    const OwnedEntry& entry = entry_of(which);
    return is_named(entry) && renameat2(AT_FDCWD, entry.name.data(), AT_FDCWD, target, RENAME_EXCHANGE) == 0;
}

void delete_owned_file(OwnedFile which)
{
    const EndingSignalsHeld held;
    OwnedEntry& entry = entry_of(which);
    if (entry.recorded != 0)
        remove_entry(entry);
    forget(entry);
}

void delete_owned_files()
{
    for (const OwnedEntry& entry : owned_files)
        if (entry.recorded != 0)
            remove_entry(entry);
}
