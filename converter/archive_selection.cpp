// The archive selection: a document-title list or the archive's listing goes to
// the menu command, the user's pick comes back in the selection file, and the
// chosen member is extracted into the current directory. All messages go to
// standard output.
#include "converter/archive_selection.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include "converter/archive_member_sizes.hpp"
#include "converter/run_settings.hpp"
#include "converter/work_files.hpp"
#include "lzh/member_caps.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/child_process.hpp"
#include "platform/command_line.hpp"
#include "platform/console_text.hpp"
#include "platform/directory_entry.hpp"
#include "platform/text_mode.hpp"
#include "text/bounded_text.hpp"
#include "text/sjis_characters.hpp"

namespace {

// Work files in the current directory; their names are reserved for this. The
// title lists' names and the caps are lha's too.
constexpr char selection_file_name[] = "_OASDIR.TXT";

// The first line of the selection file, in bytes, its zero byte included.
constexpr std::size_t selection_line_capacity_bytes = 1024;
using SelectionLine = std::array<char, selection_line_capacity_bytes>;

// How a path reads the member's name from the selection line.
enum class MemberRule { document_number, first_word, whole_line };

struct SelectionPath {
    const char* title_list;
    OwnedFile title_list_file;
    std::string_view menu_command;
    MemberRule rule;
    std::string_view unreadable_text;
    std::string_view empty_text;
};

constexpr SelectionPath title_path{title_list_name, work_file::title_list, tesk_message::title_menu_command, MemberRule::document_number,
                                   tesk_message::title_selection_unreadable, tesk_message::title_selection_empty};
constexpr SelectionPath second_title_path{second_title_list_name, work_file::second_title_list, tesk_message::second_title_menu_command, MemberRule::first_word,
                                          tesk_message::title_selection_unreadable, tesk_message::title_selection_empty};
// The archive's listing is written to the first title list's name.
constexpr SelectionPath listing_path{title_list_name, work_file::title_list, tesk_message::listing_menu_command, MemberRule::whole_line,
                                     tesk_message::listing_selection_unreadable, tesk_message::listing_selection_empty};

void say(std::string_view sjis_text)
{
    put_console_text(ConsoleStream::output, sjis_text);
}

[[noreturn]] void give_up(std::string_view sjis_text)
{
    say(sjis_text);
    end_run(2);
}

std::string_view archive_name()
{
    return text_of(run_settings.document_name);
}

// The one line for a file larger than its cap; the selection ends with nothing chosen.
[[noreturn]] void refuse_too_large(std::string_view wanted, MessageFormat<Placeholder::text> message_format)
{
    put_console_format(ConsoleStream::output, message_format, wanted);
    end_run(2);
}

// Refuses the file before a byte of it is extracted when the archive declares
// it larger than its cap.
void refuse_if_declared_larger(std::string_view wanted, MessageFormat<Placeholder::text> message_format)
{
    const std::optional<std::uint64_t> size = declared_member_size(run_settings.document_name.data(), wanted);
    if (size && *size > member_capacity_bytes(wanted))
        refuse_too_large(wanted, message_format);
}

// Our lha's status for a file that it stopped writing at the file's cap and
// deleted, whatever its header declared.
constexpr int lha_over_cap_status = 2;

// Runs lha for one file of the archive; true when it reports the file written.
// A file that lha found larger than its cap ends the selection with the line.
bool run_extraction(std::string_view wanted, MessageFormat<Placeholder::text> too_large_format)
{
    const std::string_view arguments[] = {"lha", "x", "-n2", archive_name(), wanted};
    const int status = run_program(arguments);
    if (status == lha_over_cap_status)
        refuse_too_large(wanted, too_large_format);
    return status == 0;
}

// Extracts a file of the run's own. A file that did not stand before is the
// run's from the start, so that an end during the extraction takes it too; one
// that stood is the run's only once the extraction has replaced it.
bool extract_owned_file(OwnedFile which, const char* wanted, MessageFormat<Placeholder::text> too_large_format)
{
    refuse_if_declared_larger(wanted, too_large_format);
    const bool stood = entry_exists(wanted);
    if (!stood)
        own_file(which, wanted);
    const bool extracted = run_extraction(wanted, too_large_format);
    if (extracted && stood)
        own_file(which, wanted);
    if (!extracted && !stood)
        delete_owned_file(which);
    return extracted;
}

// A name that can only mean a visible file in the current directory: not empty,
// not beginning with '.' (neither "." nor ".." nor a hidden file such as a
// planted .profile), no '/', and no '\' but the second byte of a Shift-JIS character.
bool is_bare_member_name(std::string_view name)
{
    // A '/' is never a trail byte, so even one behind a lead byte is a separator.
    if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos)
        return false;
    for (std::size_t at = 0; at < name.size(); at = sjis_step(name, at, SjisTrail::any_byte))
        if (name[at] == '\\')
            return false;
    return true;
}

// Extracts the chosen member, but never over a file that is already there: the
// run deletes what it extracted, and must not delete a file of the user's.
bool extract_chosen_member(const NameBuffer& member)
{
    if (!is_bare_member_name(text_of(member)) || entry_exists(member.data()))
        return false;
    return extract_owned_file(work_file::member, member.data(), tesk_message::member_too_large_format);
}

// Extracts a title list, unless it is too large to be one.
bool extract_title_list(OwnedFile which, const char* title_list)
{
    return extract_owned_file(which, title_list, tesk_message::title_list_too_large_format);
}

enum class SelectionRead { line, unreadable, empty };

// Reads the first line of the selection file and deletes the file.
SelectionRead read_selection_line(SelectionLine& line)
{
    TextInput input = open_text_input(selection_file_name);
    if (!is_open(input)) {
        delete_owned_file(work_file::selection);
        return SelectionRead::unreadable;
    }
    const bool got_line = read_text_line(input, line);
    input = {};
    delete_owned_file(work_file::selection);
    return got_line ? SelectionRead::line : SelectionRead::empty;
}

// Runs the path's menu on its list and returns the user's pick; ends the run
// when the pick cannot be had.
void take_pick(const SelectionPath& path, SelectionLine& line)
{
    // The command line makes the selection file anew, whatever stood at its name.
    own_file(work_file::selection, selection_file_name);
    run_command_line(path.menu_command);
    delete_owned_file(path.title_list_file);
    switch (read_selection_line(line)) {
    case SelectionRead::unreadable:
        give_up(path.unreadable_text);
    case SelectionRead::empty:
        give_up(path.empty_text);
    case SelectionRead::line:
        break;
    }
}

// The document number: blanks and tabs skipped, an optional sign, decimal
// digits; no digits give 0. It is a 16-bit number, and wraps as one.
std::int16_t document_number(std::string_view line)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return 0;
    const bool negative = line[at] == '-';
    if (line[at] == '+' || line[at] == '-')
        ++at;
    std::uint16_t value = 0;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
        value = static_cast<std::uint16_t>(value * 10 + (line[at] - '0'));
    if (negative)
        value = static_cast<std::uint16_t>(-value);
    return static_cast<std::int16_t>(value);
}

// The first word: blanks skipped; it runs to the next blank or to the line feed.
std::string_view first_word(std::string_view line)
{
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    std::size_t end = line.find_first_of(" \n", start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// The whole line without its line feed; a last line without one stays whole.
std::string_view whole_line(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    return line;
}

// The member's name from the selection line by the path's rule; an empty name
// when it does not fit.
void member_name(MemberRule rule, std::string_view line, NameBuffer& member)
{
    switch (rule) {
    case MemberRule::document_number:
        std::snprintf(member.data(), member.size(), "OA0%03d.BIN", document_number(line));
        return;
    case MemberRule::first_word:
        copy_text(member, first_word(line));
        return;
    case MemberRule::whole_line:
        copy_text(member, whole_line(line));
        return;
    }
}

// The title paths: the title list has been extracted; the pick names the member.
void take_title_path(const SelectionPath& path)
{
    static SelectionLine line;
    static NameBuffer member;
    take_pick(path, line);
    member_name(path.rule, text_of(line), member);
    if (!extract_chosen_member(member))
        give_up(tesk_message::member_not_extracted);
    run_settings.from_archive = true;
    copy_text(run_settings.document_name, text_of(member));
}

// The listing path: the menu shows the archive's listing. A member that cannot
// be extracted is no failure here; the run then finds no document to open, or
// converts the file of that name that was there, and leaves it in place.
void take_listing_path()
{
    static SelectionLine line;
    static NameBuffer member;
    // "lha -n2 %s  > OASDIR.TXT", run as its words, so that no character of the
    // archive's name can split it or add a redirection.
    const std::string_view listing_command[] = {"lha", "-n2", archive_name()};
    own_file(work_file::title_list, title_list_name);
    run_command_words(listing_command, title_list_name);
    take_pick(listing_path, line);
    member_name(listing_path.rule, text_of(line), member);
    run_settings.from_archive = extract_chosen_member(member);
    copy_text(run_settings.document_name, text_of(member));
}

}  // namespace

void select_archive_document()
{
    say(tesk_message::seeking_title_list);
    if (extract_title_list(work_file::title_list, title_list_name)) {
        take_title_path(title_path);
        return;
    }
    say(tesk_message::seeking_second_title_list);
    if (extract_title_list(work_file::second_title_list, second_title_list_name)) {
        take_title_path(second_title_path);
        return;
    }
    say(tesk_message::no_title_list);
    take_listing_path();
}
