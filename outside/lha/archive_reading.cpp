// Opening an archive and walking its members.
#include "outside/lha/archive_reading.hpp"
#include "messages/lha_messages.hpp"
#include <cerrno>
#include <cstring>
#include "platform/console_text.hpp"
#include "platform/system_reason.hpp"

bool open_archive(OpenArchive& archive, const char* name)
{
    // Only the pointer is kept, so the caller's string must outlive the archive's use:
    // report_unreadable_archive prints it later.
    archive.name = name;
    // Cleared so that a failure which sets no errno is reported as unknown_error, not with the
    // reason of some earlier call.
    errno = 0;
    archive.stream = lha_input_stream_from(const_cast<char*>(name));
    if (archive.stream == nullptr) {
        put_console_format(ConsoleStream::error, lha_message::archive_unopened_format, name,
                           errno != 0 ? system_reason(errno) : lha_message::unknown_error);
        return false;
    }
    archive.reader = lha_reader_new(archive.stream);
    if (archive.reader == nullptr) {
        put_console_format(ConsoleStream::error, lha_message::archive_memory_short_format, name);
        // The stream is already open here; close_archive frees it and skips the null reader.
        close_archive(archive);
        return false;
    }
    // Directories are never extracted, so none comes back a second time.
    lha_reader_set_dir_policy(archive.reader, LHA_READER_DIR_PLAIN);
    return true;
}

LHAFileHeader* next_file_member(OpenArchive& archive)
{
    for (;;) {
        LHAFileHeader* header = lha_reader_next_file(archive.reader);
        if (header == nullptr)
            return nullptr;
        // Set before the filter, so an archive of nothing but directories or links still counts as
        // readable.
        archive.any_header = true;
        bool is_directory = std::strcmp(header->compress_method, LHA_COMPRESS_TYPE_DIR) == 0;
        if (!is_directory && header->symlink_target == nullptr)
            return header;
    }
}

bool report_unreadable_archive(const OpenArchive& archive)
{
    if (archive.any_header)
        return false;
    put_console_format(ConsoleStream::error, lha_message::not_an_archive_format, archive.name);
    return true;
}

void close_archive(OpenArchive& archive)
{
    // The reader draws on the stream, so it goes first. Both pointers are then cleared, which
    // makes a second call do nothing.
    if (archive.reader != nullptr)
        lha_reader_free(archive.reader);
    if (archive.stream != nullptr)
        lha_input_stream_free(archive.stream);
    archive.reader = nullptr;
    archive.stream = nullptr;
}
