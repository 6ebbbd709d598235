// The archive selection: a document-title list or the archive's listing goes to
// the menu command, the user's pick comes back in the selection file, and the
// chosen member is extracted. All of it happens in a directory of the run's
// own, where lha and the menu run: nothing in the user's directories is read,
// replaced or deleted. All messages go to standard output.
#include "converter/archive_selection.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include "converter/archive_member_sizes.hpp"
#include "converter/name_capacity.hpp"
#include "converter/run_settings.hpp"
#include "converter/work_files.hpp"
#include "lzh/member_caps.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/absolute_path.hpp"
#include "platform/child_process.hpp"
#include "platform/command_line.hpp"
#include "platform/console_text.hpp"
#include "platform/system_reason.hpp"
#include "platform/text_mode.hpp"
#include "text/bounded_text.hpp"
#include "text/sjis_characters.hpp"

namespace {

// The work files, in the run's own directory under their usual names. The
// title lists' names and the caps are lha's too.
constexpr char selection_file_name[] = "_OASDIR.TXT";

// The run's own directory: made in TMP's directory, or in /tmp when TMP is
// unset or empty; 0700, as mkdtemp makes it.
constexpr char work_directory_leaf[] = "/tesk-archive-XXXXXX";
constexpr std::string_view default_work_parent = "/tmp";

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

// Both absolute, as lha and the menu run in the work directory; the work
// directory is made once a run, the archive's path for each archive named.
NameBuffer work_directory;
NameBuffer archive_path;

std::string_view archive_name()
{
    return text_of(archive_path);
}

// The archive's name made absolute: the current directory in front of a relative one.
void settle_archive_path()
{
    const std::string_view name = text_of(run_settings.document_name);
    copy_text(run_settings.archive_name, name);
    if (!absolute_path(name, archive_path))
        end_run_on_unopened_file(name);
}

// Makes the run's own directory, once a run; one that cannot be made ends the
// selection with a line naming where it was to be and the system's reason
// (status 2).
void make_work_directory()
{
    if (work_directory[0] != '\0')
        return;
    const char* tmp = std::getenv("TMP");
    const std::string_view parent = tmp != nullptr && tmp[0] != '\0' ? std::string_view(tmp) : default_work_parent;
    NameBuffer pattern{};
    const bool fits = absolute_path(parent, pattern) && append_text(pattern, work_directory_leaf);
    if (!fits || !create_owned_unique_directory(work_file::archive_directory, pattern)) {
        const int reason = errno;
        put_console_format(ConsoleStream::output, tesk_message::work_directory_refused_format, parent,
                           system_reason(reason));
        end_run(2);
    }
    copy_text(work_directory, text_of(pattern));
}

// The path of name in the work directory (the names of the work files and of a
// bare member name always fit beside a directory name made to fit).
NameBuffer work_path(std::string_view name)
{
    NameBuffer path{};
    if (!(copy_text(path, text_of(work_directory)) && append_text(path, "/") && append_text(path, name)))
        reject_long_name(path.size(), tesk_message::document_name_label);
    return path;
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
    const std::optional<std::uint64_t> size = declared_member_size(archive_path.data(), wanted);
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
    const int status = run_program(arguments, -1, ChildOnEnd::same_signal, work_directory.data());
    if (status == lha_over_cap_status)
        refuse_too_large(wanted, too_large_format);
    return status == 0;
}

// Extracts a file into the work directory. It is the run's from the start, so
// that an end during the extraction takes it too.
bool extract_owned_file(OwnedFile which, const char* wanted, MessageFormat<Placeholder::text> too_large_format)
{
    refuse_if_declared_larger(wanted, too_large_format);
    own_file(which, work_path(wanted).data());
    const bool extracted = run_extraction(wanted, too_large_format);
    if (!extracted)
        delete_owned_file(which);
    return extracted;
}

// A name that can only mean a visible file in the work directory: not empty,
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

// Extracts the chosen member; a name that is no bare file name is never asked for.
bool extract_chosen_member(const NameBuffer& member)
{
    if (!is_bare_member_name(text_of(member)))
        return false;
    return extract_owned_file(work_file::member, member.data(), tesk_message::member_too_large_format);
}

// The member is the run's document: its bare name names it in the text files,
// and the file opened is the one in the work directory.
void take_member(const NameBuffer& member)
{
    run_settings.from_archive = true;
    copy_text(run_settings.document_name, text_of(member));
    run_settings.extracted_member_path = work_path(text_of(member));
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
    TextInput input = open_text_input(work_path(selection_file_name).data());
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
    own_file(work_file::selection, work_path(selection_file_name).data());
    run_command_line(path.menu_command, work_directory.data());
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
    take_member(member);
}

// The listing path: the menu shows the archive's listing. A member that cannot
// be extracted leaves the run no document to open, and it ends as when a
// document cannot be opened; a file of that name elsewhere is never taken.
void take_listing_path()
{
    static SelectionLine line;
    static NameBuffer member;
    // "lha -n2 %s  > OASDIR.TXT", run as its words, so that no character of the
    // archive's name can split it or add a redirection.
    const std::string_view listing_command[] = {"lha", "-n2", archive_name()};
    const NameBuffer listing = work_path(title_list_name);
    own_file(work_file::title_list, listing.data());
    run_command_words(listing_command, listing.data(), work_directory.data());
    take_pick(listing_path, line);
    member_name(listing_path.rule, text_of(line), member);
    if (!extract_chosen_member(member))
        end_run_on_unopened_file(text_of(member));
    take_member(member);
}

}  // namespace

void select_archive_document()
{
    settle_archive_path();
    make_work_directory();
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
