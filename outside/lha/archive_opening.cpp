#include "outside/lha/archive_opening.hpp"
#include <cerrno>
#include <cstdio>
#include "messages/lha_messages.hpp"
#include "outside/lha/lha_arch.hpp"
#include "text/visible_name.hpp"

bool open_archive_reporting(OpenArchive& archive, const char* name)
{
    switch (open_archive(archive, name)) {
    case ArchiveOpening::opened:
        return true;
    case ArchiveOpening::unopened:
        std::fprintf(stderr, lha_message::archive_unopened_format, visible_name(name).c_str(),
                     errno != 0 ? last_system_error() : lha_message::unknown_error);
        return false;
    case ArchiveOpening::out_of_memory:
        std::fprintf(stderr, lha_message::archive_memory_short_format, visible_name(name).c_str());
        return false;
    }
    return false;
}

bool report_unreadable_archive(const OpenArchive& archive)
{
    if (archive.any_header)
        return false;
    std::fprintf(stderr, lha_message::not_an_archive_format, visible_name(archive.name).c_str());
    return true;
}
