// The listing: one member name a line.
#include "outside/lha/archive_listing.hpp"
#include "messages/lha_messages.hpp"
#include <cerrno>
#include <cstdio>
#include <string_view>
#include "lzh/member_names.hpp"
#include "outside/lha/archive_opening.hpp"
#include "platform/console_text.hpp"
#include "platform/system_reason.hpp"

bool list_members(const char* archive_name)
{
    OpenArchive archive;
    if (!open_archive_reporting(archive, archive_name))
        return false;
    while (LHAFileHeader* header = next_file_member(archive)) {
        std::string_view name = member_file_name(*header);
        // The name is a view that need not end in a null byte, so it is written by its size.
        std::fwrite(name.data(), 1, name.size(), stdout);
        std::fputc('\n', stdout);
    }
    // Asked after the walk, since only stepping through the members shows whether a header can be
    // read.
    bool unreadable = report_unreadable_archive(archive);
    close_archive(archive);
    if (unreadable)
        return false;
    // Names may still sit in stdout's buffer: the flush brings out a late write failure, and
    // ferror remembers an earlier one.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        put_console_format(ConsoleStream::error, lha_message::listing_unwritten_format, system_reason(errno));
        return false;
    }
    return true;
}
