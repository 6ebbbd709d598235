// Directories as a walk through a tree of files sees them: the entries of one
// directory in byte order, each with its kind, links to directories told apart.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class EntryKind : std::uint8_t {
    regular,         // a regular file, or a link to one
    directory,       // a directory itself, never a link to one
    directory_link,  // a symbolic link to a directory
    other,           // a device, a FIFO, a socket, a link to nothing
};

// Where a file lies: two names for the same directory have the same identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct ListedEntry {
    std::string name;
    EntryKind kind = EntryKind::other;
    FileIdentity identity;    // the entry's own; a link's is the file it names
    std::uint64_t bytes = 0;  // a regular file's size
};

// The kind, identity and size of what path names, a final link followed for a
// regular file; false (with errno) when nothing can be found there.
bool look_at_path(const char* path, ListedEntry& entry);
// The entries of the directory (but "." and ".."), sorted by their names' bytes;
// false (with errno) when it cannot be read.
bool list_directory(const char* path, std::vector<ListedEntry>& entries);
// Makes each directory of path that is missing, the ones in front first (0777
// less the umask). A part that stands already must be a directory itself, not a
// link to one, so that nothing is written through a link planted there; the
// first part, a directory the user named, may be a link. False, with errno
// (ENOTDIR for a part that is a link or a file), when one cannot be made.
bool make_directories_without_links(const std::string& path, std::size_t named_part_bytes);
