#include "export/archive_members.hpp"

#include <cerrno>
#include <cstring>

#include "converter/document_walk.hpp"
#include "outside/lha/member_names.hpp"

namespace {

constexpr std::size_t method_at = 2;       // "-lh5-": five bytes
constexpr std::size_t level_at = 20;
constexpr std::uint8_t highest_level = 3;

std::ptrdiff_t pull_member_bytes(void* state, char* into, std::size_t bytes)
{
    MemberSource& source = *static_cast<MemberSource*>(state);
    // One byte past the cap is enough to know the member is too large.
    const std::uint64_t room = document_capacity_bytes + 1 - std::min(source.decoded_bytes, document_capacity_bytes + 1);
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, room));
    const std::size_t got = wanted > 0 ? lha_reader_read(source.archive->reader, into, wanted) : 0;
    source.decoded_bytes += got;
    if (source.decoded_bytes > document_capacity_bytes) {
        errno = EFBIG;
        return -1;
    }
    if (got == 0 && wanted > 0 && source.decoded_bytes < source.declared_bytes) {
        errno = EBADMSG;
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

// A stored name is written under only when it stays in its folder and shows
// nothing but itself: no directory part, no "." or ".." or hidden name, no
// control byte.
bool is_safe_member_name(const LHAFileHeader& header, std::string_view stored)
{
    return member_file_name(header) == stored && is_extractable_name(stored);
}

}  // namespace

bool starts_like_lzh_archive(std::string_view start)
{
    if (start.size() < lzh_recognition_bytes)
        return false;
    const std::string_view method = start.substr(method_at, 5);
    return method[0] == '-' && method[1] == 'l' && (method[2] == 'h' || method[2] == 'z') && method[4] == '-' &&
           static_cast<std::uint8_t>(start[level_at]) <= highest_level;
}

bool open_archive_members(ArchiveMembers& archive, const char* path)
{
    errno = 0;
    archive.stream = lha_input_stream_from(const_cast<char*>(path));
    if (archive.stream == nullptr) {
        if (errno == 0)
            errno = EIO;
        return false;
    }
    archive.reader = lha_reader_new(archive.stream);
    if (archive.reader == nullptr) {
        close_archive_members(archive);
        errno = ENOMEM;
        return false;
    }
    lha_reader_set_dir_policy(archive.reader, LHA_READER_DIR_PLAIN);
    return true;
}

bool next_archive_member(ArchiveMembers& archive, ArchiveMember& member)
{
    for (;;) {
        const LHAFileHeader* header = lha_reader_next_file(archive.reader);
        if (header == nullptr)
            return false;
        if (std::strcmp(header->compress_method, LHA_COMPRESS_TYPE_DIR) == 0 || header->symlink_target != nullptr)
            continue;
        member.stored_name = member_stored_path(*header);
        member.safe_name = is_safe_member_name(*header, member.stored_name);
        member.declared_bytes = header->length;
        return true;
    }
}

BinaryInput open_member_input(MemberSource& source)
{
    return open_pulled_input({&source, pull_member_bytes});
}

void close_archive_members(ArchiveMembers& archive)
{
    if (archive.reader != nullptr)
        lha_reader_free(archive.reader);
    if (archive.stream != nullptr)
        lha_input_stream_free(archive.stream);
    archive = {};
}
