#include "platform/file_replacement.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/limits.hpp"
#include "platform/owned_files.hpp"
#include "platform/owned_handles.hpp"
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

// The umask is read once: the programs never change it, and a run of many
// files would ask for it twice a file.
mode_t default_file_mode()
{
    static const mode_t mask = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return mask;
    }();
    return 0666 & ~mask;
}

// What stands at the target: nothing, a directory, the user's own regular file
// with one link (the only kind that lends the new file anything), or anything
// else: a link, another's file, a second name of a file, a device.
enum class TargetKind { nothing, directory, own_file, other };

struct Target {
    TargetKind kind = TargetKind::nothing;
    struct stat status {};
    // The own file, open to read its ACL and attributes from the very file
    // looked at, whatever is renamed to its name meanwhile; empty when it
    // cannot be opened.
    OwnedDescriptor opened;
};

bool is_same_file(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

Target look_at_target(int at_directory, const char* name)
{
    Target target;
    if (fstatat(at_directory, name, &target.status, AT_SYMLINK_NOFOLLOW) != 0)
        return target;
    if (S_ISDIR(target.status.st_mode)) {
        target.kind = TargetKind::directory;
        return target;
    }
    const bool own = S_ISREG(target.status.st_mode) && target.status.st_uid == geteuid() && target.status.st_nlink == 1;
    target.kind = own ? TargetKind::own_file : TargetKind::other;
    if (!own)
        return target;
    OwnedDescriptor opened(openat(at_directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (opened && fstat(opened.get(), &status) == 0 && is_same_file(status, target.status))
        target.opened = std::move(opened);
    return target;
}

// The value of one extended attribute, or of the list of names; empty when there
// is none or it cannot be read.
std::vector<char> attribute_value(int descriptor, const char* name)
{
    for (;;) {
        const ssize_t size = name != nullptr ? fgetxattr(descriptor, name, nullptr, 0) : flistxattr(descriptor, nullptr, 0);
        if (size <= 0)
            return {};
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = name != nullptr ? fgetxattr(descriptor, name, value.data(), value.size())
                                            : flistxattr(descriptor, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE)  // grown since it was measured: measured again
            return {};
    }
}

// The user's own attributes ("user.*"), as far as the file system takes them:
// they say nothing of who may read the file.
void copy_user_attributes(int from, int to)
{
    const std::vector<char> names = attribute_value(from, nullptr);
    for (std::size_t at = 0; at < names.size(); at += std::string_view(names.data() + at).size() + 1) {
        const char* name = names.data() + at;
        if (!std::string_view(name).starts_with("user."))
            continue;
        const std::vector<char> value = attribute_value(from, name);
        fsetxattr(to, name, value.data(), value.size(), 0);
    }
}

// The access ACL, or none where the file has none (the new file may have taken
// one from its directory's default ACL); false when the new file cannot be
// given the file's.
bool copy_access_acl(int from, int to)
{
    constexpr const char* acl_attribute = "system.posix_acl_access";
    const ssize_t size = fgetxattr(from, acl_attribute, nullptr, 0);
    if (size < 0 && errno == ENOTSUP)
        return true;  // the file system holds no ACLs: the permission bits say it all
    if (size < 0 && errno == ENODATA)
        return fremovexattr(to, acl_attribute) == 0 || errno == ENODATA;
    const std::vector<char> acl = attribute_value(from, acl_attribute);
    return !acl.empty() && fsetxattr(to, acl_attribute, acl.data(), acl.size(), 0) == 0;
}

// The user's own file lends the new one its group, its ACL, its user attributes
// and its permission bits, as an editor's save keeps them. Where the group or
// the ACL cannot be given, the group and other bits are cleared, so that the
// new file is never open to more than the old one was. Anything else lends
// nothing: the new file gets 0666 less the umask.
bool give_access(int descriptor, const Target& target)
{
    if (target.kind != TargetKind::own_file)
        return fchmod(descriptor, default_file_mode()) == 0;
    bool narrowed = fchown(descriptor, static_cast<uid_t>(-1), target.status.st_gid) != 0;
    if (target.opened) {
        copy_user_attributes(target.opened.get(), descriptor);
        narrowed = !copy_access_acl(target.opened.get(), descriptor) || narrowed;
    } else {
        narrowed = true;  // its ACL cannot be read
    }
    const mode_t mode = target.status.st_mode & 0777;
    // After the ACL: the group bits now set its mask, as they stood.
    return fchmod(descriptor, narrowed ? mode & 0700 : mode) == 0;
}

// "DIR" for "DIR/LEAF", "/" for "/LEAF" and "." for a bare name; false for
// one longer than a name can be.
bool directory_of(std::string_view target, std::string& directory)
{
    const std::size_t slash = target.rfind('/');
    directory = slash == std::string_view::npos ? std::string_view(".") : target.substr(0, slash == 0 ? 1 : slash);
    return directory.size() < name_capacity_bytes;
}

// The new file under a work name beside the target, its access given as what
// stands at the target lends it.
int begin_named_file(OwnedFile work_file, const char* target, int at_directory)
{
    std::array<char, name_capacity_bytes> pattern{};
    const Target standing = look_at_target(at_directory, target);
    if (standing.kind == TargetKind::directory) {
        errno = EISDIR;
        return -1;
    }
    if (!work_name_pattern(target, pattern)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int descriptor = create_owned_unique_file(work_file, pattern, at_directory);
    if (descriptor >= 0 && !give_access(descriptor, standing)) {
        const int error = errno;
        close(descriptor);
        delete_owned_file(work_file);
        errno = error;
        return -1;
    }
    return descriptor;
}

// A file without a name meets what stands at the target when it is linked in:
// a directory refuses it (EISDIR); the user's own file lends it its access, as
// to a work file begun beside it; then it takes a work name, to be exchanged
// with what stands as any work file is. False when it cannot be.
bool name_beside_target(OwnedFile work_file, const char* target)
{
    const Target standing = look_at_target(owned_file_directory(work_file), target);
    if (standing.kind == TargetKind::directory) {
        errno = EISDIR;
        return false;
    }
    // Anything else lends nothing, and the file has the default mode already.
    if (standing.kind == TargetKind::own_file && !give_access(owned_unnamed_descriptor(work_file), standing))
        return false;
    std::array<char, name_capacity_bytes> pattern{};
    return work_name_pattern(target, pattern) && name_owned_file(work_file, pattern);
}

}  // namespace

TextClosing text_closing_in(int at_directory)
{
    constexpr decltype(statfs::f_type) quiet_at_close[] = {EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC, TMPFS_MAGIC};
    struct statfs file_system {};
    if (fstatfs(at_directory, &file_system) != 0)
        return TextClosing::before_link;
    for (const auto type : quiet_at_close)
        if (file_system.f_type == type)
            return TextClosing::after_link;
    return TextClosing::before_link;
}

int begin_replacement(OwnedFile work_file, const char* target)
{
    return begin_named_file(work_file, target, AT_FDCWD);
}

// Nothing is looked up at the target first: most outputs are new, and a look
// for a name that is not there costs a search of the directory, which the
// commit's link makes anyway.
int begin_output_file(OwnedFile work_file, const char* target, int at_directory, TextClosing closing)
{
    std::string directory;
    if (directory_of(target, directory)) {
        const int descriptor = create_owned_unnamed_file(work_file, directory.c_str(), at_directory, default_file_mode(),
                                                         closing == TextClosing::after_link);
        if (descriptor >= 0)
            return descriptor;
    }
    return begin_named_file(work_file, target, at_directory);
}

// Whatever stands at the target is exchanged with the work file in one step, so
// that the target always names a whole text, the earlier or the new one; what
// stood there, now under the work name and still the run's own, is then deleted
// (a link itself, never the file it names). Where the file system cannot
// exchange names, a rename puts the text in place.
//
// Neither an exchange nor a rename waits for the disk, and the exchange also
// skips what ext4 does for a rename over a file: writing the whole new file out
// before the rename returns, which cost a large conversion a third of its run.
// So after a crash of the machine (not of the run) the target may hold a cut
// text; the text is made again from its document at any time.
bool commit_replacement(OwnedFile work_file, const char* target)
{
    // Where nothing stands, one rename that replaces nothing puts the text in
    // place: a new file costs its directory one step, not two.
    if (rename_owned_file_anew(work_file, target))
        return true;
    if (*owned_file_name(work_file) == '\0' && (errno != EEXIST || !name_beside_target(work_file, target)))
        return false;
    if (!exchange_owned_file(work_file, target))
        return rename_owned_file(work_file, target);
    if (!owned_name_is_directory(work_file)) {
        delete_owned_file(work_file);
        return true;
    }
    // A directory made at the target meanwhile goes back: a rename would not
    // have replaced it either.
    exchange_owned_file(work_file, target);
    return false;
}

bool commit_new_file(OwnedFile work_file, const char* target)
{
    return rename_owned_file_anew(work_file, target);
}
