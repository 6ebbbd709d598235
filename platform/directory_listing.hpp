// Directories as a walk through a tree of files sees them: the entries of one
// directory in byte order, each with its kind, links to directories told apart.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/kept_text.hpp"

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
    std::string_view name;    // a listed entry's, kept in its listing, with a NUL after it
    EntryKind kind = EntryKind::other;
    FileIdentity identity;    // the entry's own; a link's is the file it names
    std::uint64_t bytes = 0;  // a regular file's size
};

// A directory's entries and the names they view.
struct DirectoryListing {
    KeptText names;
    std::vector<ListedEntry> entries;
};

// The kind, identity and size of what path names, a final link followed for a
// regular file (the entry's name is path); false (with errno) when nothing can
// be found there.
bool look_at_path(const char* path, ListedEntry& entry);
// The entries of the directory (but "." and ".."), sorted by their names' bytes,
// into a listing of its own; false (with errno) when it cannot be read. Where
// sizes_wanted is false, an entry the directory itself tells as a regular file
// is not looked at: its identity and size are left 0. The rest are looked at
// but a device, a FIFO or a socket, which the directory tells too.
bool list_directory(const char* path, DirectoryListing& listing, bool sizes_wanted);
// Opens the directory path names (relative to at_directory, or absolute),
// making each part that is missing on the way (0777 less the umask), as an
// O_PATH descriptor for the calls that take a directory's. Each part is made and
// opened in the descriptor of the one before, so that what is opened is what
// was made or found there, whatever is renamed meanwhile. Where links_followed
// is false, a part that is a symbolic link is refused as a file is (ENOTDIR):
// nothing is written through a link planted there. -1, with errno, when a part
// cannot be made or opened.
int open_made_directory(int at_directory, std::string_view path, bool links_followed);
// Deletes the file path names below at_directory (a relative path), where its
// directories are there: none is made, and no link followed on the way to it;
// the file itself, a link too, is deleted, never what it names. False, with
// errno, when it cannot be.
bool remove_file_below(int at_directory, std::string_view path);
