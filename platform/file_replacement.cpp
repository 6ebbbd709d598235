#include "platform/file_replacement.hpp"

#include <array>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/limits.hpp"
#include "platform/owned_files.hpp"
#include "text/bounded_text.hpp"

namespace {

constexpr std::string_view unique_part = "XXXXXX";

// "DIR/.LEAF.XXXXXX" for "DIR/LEAF", "." and the leaf alone for a bare name.
bool work_name_pattern(std::string_view target, std::span<char> pattern)
{
    const std::size_t slash = target.rfind('/');
    const std::size_t leaf = slash == std::string_view::npos ? 0 : slash + 1;
    return copy_text(pattern, target.substr(0, leaf)) && append_text(pattern, ".") &&
           append_text(pattern, target.substr(leaf)) && append_text(pattern, ".") && append_text(pattern, unique_part);
}

mode_t default_file_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool stands_as_directory(const char* name)
{
    struct stat status {};
    return lstat(name, &status) == 0 && S_ISDIR(status.st_mode);
}

// A file of our own keeps its permission bits, as an editor's save does;
// anything else (a link, another's file, nothing) gives a new file's mode.
bool replacement_mode(const char* target, mode_t& mode)
{
    struct stat status {};
    if (lstat(target, &status) != 0) {
        mode = default_file_mode();
        return true;
    }
    if (S_ISDIR(status.st_mode))
        return false;
    mode = S_ISREG(status.st_mode) && status.st_uid == geteuid() ? (status.st_mode & 0777) : default_file_mode();
    return true;
}

}  // namespace

int begin_replacement(const char* target)
{
    std::array<char, name_capacity_bytes> pattern{};
    mode_t mode = 0;
    if (!replacement_mode(target, mode) || !work_name_pattern(target, pattern))
        return -1;
    const int descriptor = create_owned_unique_file(OwnedFile::text_being_written, pattern);
    if (descriptor >= 0 && fchmod(descriptor, mode) != 0) {
        close(descriptor);
        delete_owned_file(OwnedFile::text_being_written);
        return -1;
    }
    return descriptor;
}

// Whatever stands at the target is exchanged with the work file in one step, so
// that the target always names a whole text, the earlier or the new one; what
// stood there, now under the work name and still the run's own, is then deleted
// (a link itself, never the file it names). Where nothing stands or the file
// system cannot exchange names, a rename puts the text in place.
//
// Neither an exchange nor a rename waits for the disk, and the exchange also
// skips what ext4 does for a rename over a file: writing the whole new file out
// before the rename returns, which cost a large conversion a third of its run.
// So after a crash of the machine (not of the run) the target may hold a cut
// text; the text is made again from its document at any time.
bool commit_replacement(const char* target)
{
    if (!exchange_owned_file(OwnedFile::text_being_written, target))
        return rename_owned_file(OwnedFile::text_being_written, target);
    if (!stands_as_directory(owned_file_name(OwnedFile::text_being_written))) {
        delete_owned_file(OwnedFile::text_being_written);
        return true;
    }
    // A directory made at the target meanwhile goes back: a rename would not
    // have replaced it either.
    exchange_owned_file(OwnedFile::text_being_written, target);
    return false;
}

bool commit_new_file(const char* target)
{
    return rename_owned_file_anew(OwnedFile::text_being_written, target);
}
