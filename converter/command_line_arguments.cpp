#include "converter/command_line_arguments.hpp"

#include <string_view>

#include "converter/archive_selection.hpp"
#include "converter/name_capacity.hpp"
#include "converter/run_settings.hpp"
#include "converter/work_files.hpp"
#include "messages/tesk_messages.hpp"
#include "text/sjis_characters.hpp"

namespace {

// A plain substring test, in exactly these two spellings.
bool names_an_archive(std::string_view name)
{
    return name.find(".LZH") != std::string_view::npos || name.find(".lzh") != std::string_view::npos;
}

// A later document name replaces an earlier one; a document extracted for the
// earlier one is the run's own and is no longer wanted.
void take_document_name(const char* argument)
{
    delete_owned_file(work_file::member);
    take_name(run_settings.document_name, argument, tesk_message::document_name_label);
    run_settings.from_archive = names_an_archive(argument);
    if (run_settings.from_archive)
        select_archive_document();
}

// '-' and the DOS switch character '/' begin an option argument. On Linux '/' also
// begins every absolute path, so an argument that holds a second '/' or a '.' is
// a path: "/c" and "/?" stay options, "/home/u/DOC.BIN" and "/DOC.BIN" are documents.
bool is_option_argument(std::string_view argument)
{
    if (argument.starts_with('-'))
        return true;
    return argument.starts_with('/') && argument.find_first_of("/.", 1) == std::string_view::npos;
}

void take_argument(const char* argument)
{
    if (is_option_argument(argument)) {
        take_name(run_settings.option_letters, argument, tesk_message::option_argument_label);
    } else if (argument[0] == '@') {
        take_name(run_settings.definition_file_name, sjis_skip(argument, 1), tesk_message::definition_file_name_label);
        run_settings.definition_name_from_program = false;
    } else {
        take_document_name(argument);
    }
}

}  // namespace

void take_arguments(std::span<const char* const> arguments)
{
    for (const char* argument : arguments)
        take_argument(argument);
}
