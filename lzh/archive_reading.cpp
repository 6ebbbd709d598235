// Opening an archive and walking its members.
#include "lzh/archive_reading.hpp"
#include <cerrno>
#include <cstring>
#include "lzh/member_names.hpp"

ArchiveOpening open_archive(OpenArchive& archive, const char* name)
{
    archive.name = name;
    // Cleared first, so that a failure which sets no errno reads as 0 and not as an older call's
    // error.
    errno = 0;
    archive.stream = lha_input_stream_from(const_cast<char*>(name));
    if (archive.stream == nullptr)
        return ArchiveOpening::unopened;
    archive.reader = lha_reader_new(archive.stream);
    if (archive.reader == nullptr) {
        // Frees the stream opened above; the reader is still null and is skipped.
        close_archive(archive);
        return ArchiveOpening::out_of_memory;
    }
    // Directories are never extracted, so none comes back a second time.
    lha_reader_set_dir_policy(archive.reader, LHA_READER_DIR_PLAIN);
    return ArchiveOpening::opened;
}

LHAFileHeader* next_file_member(OpenArchive& archive)
{
    for (;;) {
        LHAFileHeader* header = lha_reader_next_file(archive.reader);
        if (header == nullptr)
            return nullptr;
        // Set before the filter, so an archive holding only directories or links still counts as
        // having a readable header.
        archive.any_header = true;
        bool is_directory = std::strcmp(header->compress_method, LHA_COMPRESS_TYPE_DIR) == 0;
        if (!is_directory && header->symlink_target == nullptr)
            return header;
    }
}

// The search goes on from the reader's current place and moves it: members already stepped past
// are not found, and after nullptr another search needs the archive opened again.
LHAFileHeader* find_member(OpenArchive& archive, std::string_view wanted)
{
    while (LHAFileHeader* header = next_file_member(archive))
        if (same_name_ignoring_case(member_file_name(*header), wanted))
            return header;
    return nullptr;
}

void close_archive(OpenArchive& archive)
{
    // The reader is freed before the stream it reads from; nulling both below lets a second call
    // do nothing.
    if (archive.reader != nullptr)
        lha_reader_free(archive.reader);
    if (archive.stream != nullptr)
        lha_input_stream_free(archive.stream);
    archive.reader = nullptr;
    archive.stream = nullptr;
}
