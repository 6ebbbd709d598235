/*
 * Builds the viewer's argument list, runs the viewer and sorts what run_program returns into a
 * start failure, a signal or an exit status. The arguments are views into run_settings, so
 * viewer_command and temporary_file_name must stay unchanged until the viewer has ended. The
 * environment variable is set before the program is started.
 */
#include "converter/viewer_start.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "converter/run_settings.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/child_process.hpp"
#include "platform/console_text.hpp"
#include "platform/document_directory.hpp"
#include "platform/system_reason.hpp"
#include "text/bounded_text.hpp"

namespace {

constexpr std::string_view blanks = " \t";

}  // namespace

// The words are views into command and live no longer than its bytes. Quotes mean nothing here: a
// quoted blank still splits.
std::vector<std::string_view> viewer_command_words(std::string_view command)
{
    std::vector<std::string_view> words;
    for (std::size_t start = command.find_first_not_of(blanks); start != std::string_view::npos;
         start = command.find_first_not_of(blanks, start)) {
        // The last word has no blank behind it, so npos is cut to the size: "less -R" gives 0 to
        // 4, then 5 to 7.
        const std::size_t end = std::min(command.find_first_of(blanks, start), command.size());
        words.push_back(command.substr(start, end - start));
        start = end;
    }
    return words;
}

ViewerOutcome show_in_viewer()
{
    // The directory of a member extracted from an archive, for the viewer's
    // floppy transfer: the text names the member by its bare name.
    if (run_settings.from_archive) {
        const std::string_view member = text_of(run_settings.extracted_member_path);
        setenv(document_directory_variable, std::string(member.substr(0, member.rfind('/'))).c_str(), 1);
    }
    const std::string_view command = text_of(run_settings.viewer_command);
    std::vector<std::string_view> arguments;
    if (run_settings.viewer_command_from_pager)
        arguments = viewer_command_words(command);
    // An empty name (or a PAGER of blanks) stands as it is: no program has it.
    if (arguments.empty())
        arguments.push_back(command);
    arguments.push_back(text_of(run_settings.temporary_file_name));
    const int ended = run_program(arguments);
    if (ended == -1) {
        // Taken before the first message, since printing may change errno.
        const std::string reason(system_reason(errno));
        put_console_format(ConsoleStream::error, tesk_message::viewer_unstarted_format, command);
        put_console_format(ConsoleStream::error, tesk_message::viewer_unstarted_reason_format, reason);
        return ViewerOutcome::not_started;
    }
    // A signal's number sits above the low eight bits: 9 comes as 2304, and 2304 >> 8 is 9 again.
    // The -1 has to be caught earlier, as it has these bits set too.
    if ((ended & 0xFF00) != 0)
        put_console_format(ConsoleStream::error, tesk_message::viewer_signal_format, std::to_string(ended >> 8));
    else if (ended != 0)
        put_console_format(ConsoleStream::error, tesk_message::viewer_status_format, std::to_string(ended));
    return ViewerOutcome::shown;
}
