/*
 * Turns the outcome of opening an archive, and later the absence of any readable header, into one
 * line on standard error and a bool for the caller.
 */
#include "outside/lha/archive_opening.hpp"
#include <cerrno>
#include "messages/lha_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/system_reason.hpp"

bool open_archive_reporting(OpenArchive& archive, const char* name)
{
    switch (open_archive(archive, name)) {
    case ArchiveOpening::opened:
        return true;
    case ArchiveOpening::unopened:
        // An errno of 0 holds no reason to name, so unknown_error fills that place.
        put_console_format(ConsoleStream::error, lha_message::archive_unopened_format, name,
                           errno != 0 ? system_reason(errno) : lha_message::unknown_error);
        return false;
    case ArchiveOpening::out_of_memory:
        put_console_format(ConsoleStream::error, lha_message::archive_memory_short_format, name);
        return false;
    }
    // None of the outcomes above gets here; any other value counts as a failure.
    return false;
}

bool report_unreadable_archive(const OpenArchive& archive)
{
    if (archive.any_header)
        return false;
    put_console_format(ConsoleStream::error, lha_message::not_an_archive_format, archive.name);
    return true;
}
