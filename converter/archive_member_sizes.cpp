/*
 * Opens the archive, copies the declared length out of the member's header, then closes it, so the
 * result holds no pointer into it.
 */
#include "converter/archive_member_sizes.hpp"

#include "lzh/archive_reading.hpp"

std::optional<std::uint64_t> declared_member_size(const char* archive_name, std::string_view member)
{
    OpenArchive archive;
    if (open_archive(archive, archive_name) != ArchiveOpening::opened)
        return std::nullopt;
    std::optional<std::uint64_t> size;
    if (const LHAFileHeader* header = find_member(archive, member))
        size = header->length;
    close_archive(archive);
    return size;
}
