// The listing: one member name a line.
#include "outside/lha/archive_listing.hpp"
#include "messages/lha_messages.hpp"
#include <cstdio>
#include <string_view>
#include "outside/lha/archive_opening.hpp"
#include "outside/lha/lha_arch.hpp"
#include "lzh/member_names.hpp"

bool list_members(const char* archive_name)
{
    OpenArchive archive;
    if (!open_archive_reporting(archive, archive_name))
        return false;
    while (LHAFileHeader* header = next_file_member(archive)) {
        std::string_view name = member_file_name(*header);
        std::fwrite(name.data(), 1, name.size(), stdout);
        std::fputc('\n', stdout);
    }
    bool unreadable = report_unreadable_archive(archive);
    close_archive(archive);
    if (unreadable)
        return false;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, lha_message::listing_unwritten_format, last_system_error());
        return false;
    }
    return true;
}
