#include "platform/directory_listing.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/owned_handles.hpp"

namespace {

FileIdentity identity_of(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Sorts out what an entry is: at at_directory (a descriptor) or at a path.
bool classify(int at_directory, const char* name, ListedEntry& entry)
{
    struct stat own {};
    if (fstatat(at_directory, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    entry.identity = identity_of(own);
    entry.bytes = 0;
    if (S_ISDIR(own.st_mode)) {
        entry.kind = EntryKind::directory;
        return true;
    }
    if (S_ISREG(own.st_mode)) {
        entry.kind = EntryKind::regular;
        entry.bytes = static_cast<std::uint64_t>(own.st_size);
        return true;
    }
    struct stat named {};
    entry.kind = EntryKind::other;
    if (S_ISLNK(own.st_mode) && fstatat(at_directory, name, &named, 0) == 0) {
        entry.identity = identity_of(named);
        if (S_ISDIR(named.st_mode))
            entry.kind = EntryKind::directory_link;
        if (S_ISREG(named.st_mode)) {
            entry.kind = EntryKind::regular;
            entry.bytes = static_cast<std::uint64_t>(named.st_size);
        }
    }
    return true;
}

bool is_device_or_stream(unsigned char type)
{
    return type == DT_CHR || type == DT_BLK || type == DT_FIFO || type == DT_SOCK;
}

// A name's first eight bytes as one number in the order of their bytes (a
// shorter name padded with zero bytes, which no name holds): most names are
// told apart by comparing their numbers, without a look at their bytes.
std::uint64_t order_key(std::string_view name)
{
    std::array<unsigned char, 8> bytes{};
    std::memcpy(bytes.data(), name.data(), std::min(name.size(), bytes.size()));
    std::uint64_t key = 0;
    for (const unsigned char byte : bytes)
        key = key << 8 | byte;
    return key;
}

// A name as the directory gave it, with the kind it told, and the number its
// first bytes sort by.
struct FoundName {
    std::uint64_t key;
    std::string_view name;
    unsigned char type;
};

}  // namespace

bool look_at_path(const char* path, ListedEntry& entry)
{
    entry.name = path;
    return classify(AT_FDCWD, path, entry);
}

bool list_directory(const char* path, DirectoryListing& listing, bool sizes_wanted)
{
    listing = {};
    const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* directory = descriptor >= 0 ? fdopendir(descriptor) : nullptr;
    if (directory == nullptr) {
        const int error = errno;
        if (descriptor >= 0)
            close(descriptor);
        errno = error;
        return false;
    }
    // The names are all read, then sorted, and only then are the entries made
    // and looked at, each once, in their order.
    std::vector<FoundName> found_names;
    errno = 0;
    while (const dirent* found = readdir(directory)) {
        const std::string_view name = found->d_name;
        if (name != "." && name != "..") {
            const std::string_view kept = keep_text(listing.names, {name});
            found_names.push_back({order_key(kept), kept, found->d_type});
        }
        errno = 0;
    }
    const int error = errno;
    std::sort(found_names.begin(), found_names.end(), [](const FoundName& a, const FoundName& b) {
        return a.key != b.key ? a.key < b.key : a.name < b.name;
    });
    listing.entries.reserve(found_names.size());
    for (const FoundName& found : found_names) {
        ListedEntry entry;
        entry.name = found.name;
        // A look at each entry is a call of its own, and most are files; a
        // directory is looked at for its identity (a mount point's own is not
        // in the entry), a link for what it names, and an entry of a file
        // system that tells no kinds for everything.
        if (found.type == DT_REG && !sizes_wanted)
            entry.kind = EntryKind::regular;
        else if (is_device_or_stream(found.type))
            entry.kind = EntryKind::other;
        else if (!classify(descriptor, found.name.data(), entry))  // the kept name has a NUL after it
            entry.kind = EntryKind::other;  // gone meanwhile
        listing.entries.push_back(entry);
    }
    closedir(directory);
    errno = error;
    return error == 0;
}

namespace {

// Opens path part by part, each in the descriptor of the one before, making a
// missing part where make_missing; as open_made_directory.
int open_parts(int at_directory, std::string_view path, bool links_followed, bool make_missing)
{
    const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC | (links_followed ? 0 : O_NOFOLLOW);
    OwnedDescriptor current(openat(at_directory, path.starts_with('/') ? "/" : ".", flags));
    for (std::size_t start = 0; current && start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part(path.substr(start, end - start));
        start = end + 1;
        if (part.empty())
            continue;
        int next = openat(current.get(), part.c_str(), flags);
        if (next < 0 && errno == ENOENT && make_missing &&
            (mkdirat(current.get(), part.c_str(), 0777) == 0 || errno == EEXIST))
            next = openat(current.get(), part.c_str(), flags);
        if (next < 0 && errno == ELOOP)
            errno = ENOTDIR;  // a link, refused as a file is
        current = OwnedDescriptor(next);
    }
    return current.release();
}

}  // namespace

int open_made_directory(int at_directory, std::string_view path, bool links_followed)
{
    return open_parts(at_directory, path, links_followed, true);
}

bool remove_file_below(int at_directory, std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string leaf(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
    const OwnedDescriptor directory(
        open_parts(at_directory, path.substr(0, slash == std::string_view::npos ? 0 : slash), false, false));
    return directory && !leaf.empty() && unlinkat(directory.get(), leaf.c_str(), 0) == 0;
}
