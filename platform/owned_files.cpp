#include "platform/owned_files.hpp"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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
    entry.recorded = 1;
    return true;
}

// Async-signal-safe.
void remove_entry(const OwnedEntry& entry)
{
    if (entry.directory)
        rmdir(entry.name.data());
    else
        unlink(entry.name.data());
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

const char* owned_file_name(OwnedFile which)
{
    const OwnedEntry& entry = entry_of(which);
    return entry.recorded != 0 ? entry.name.data() : "";
}

bool rename_owned_file(OwnedFile which, const char* target)
{
    const EndingSignalsHeld held;
    OwnedEntry& entry = entry_of(which);
    if (entry.recorded == 0 || rename(entry.name.data(), target) != 0)
        return false;
    forget(entry);
    return true;
}

bool rename_owned_file_anew(OwnedFile which, const char* target)
{
    const EndingSignalsHeld held;
    OwnedEntry& entry = entry_of(which);
    if (entry.recorded == 0 || renameat2(AT_FDCWD, entry.name.data(), AT_FDCWD, target, RENAME_NOREPLACE) != 0)
        return false;
    forget(entry);
    return true;
}

bool exchange_owned_file(OwnedFile which, const char* target)
{
    const EndingSignalsHeld held;
    const OwnedEntry& entry = entry_of(which);
    return entry.recorded != 0 && renameat2(AT_FDCWD, entry.name.data(), AT_FDCWD, target, RENAME_EXCHANGE) == 0;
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
