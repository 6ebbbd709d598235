#include "converter/output_names.hpp"

#include <cstdint>
#include <cstdlib>

#include "converter/name_capacity.hpp"
#include "converter/run_settings.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/program_path.hpp"
#include "text/bounded_text.hpp"
#include "text/file_extension.hpp"
#include "text/sjis_characters.hpp"

namespace {

constexpr std::string_view definition_extension = ".DEF";
constexpr std::string_view output_extension = ".LOD";
constexpr std::string_view temporary_file_leaf = "tesktmp.$$$";

// Both the Linux and the DOS directory separator.
constexpr std::string_view separators = "/\\";

bool is_separator(char byte)
{
    return separators.find(byte) != std::string_view::npos;
}

// Only the file's own name loses its extension: a '.' in a directory such as
// ~/.local/bin or /x/my.docs must not cut the path short.
void cut_own_extension(NameBuffer& name)
{
    const std::size_t separator = last_separator(text_of(name));
    cut_extension(name.data() + (separator == std::string_view::npos ? 0 : separator + 1));
}

}  // namespace

std::size_t last_separator(std::string_view name)
{
    std::size_t found = std::string_view::npos;
    // Only a valid trail byte is taken with its lead: a '/' never is one, so
    // the '/' behind a UTF-8 character's bytes still separates.
    for (std::size_t at = 0; at < name.size(); at = sjis_step(name, at, SjisTrail::valid_only))
        if (is_separator(name[at]))
            found = at;
    return found;
}

void take_program_path()
{
    if (!running_program_path(run_settings.definition_file_name))
        reject_long_name(run_settings.definition_file_name.size(), tesk_message::program_path_label);
}

void settle_definition_file_name()
{
    if (!run_settings.definition_name_from_program)
        return;
    cut_own_extension(run_settings.definition_file_name);
    extend_name(run_settings.definition_file_name, definition_extension, tesk_message::definition_file_name_label);
}

void settle_temporary_file_name()
{
    const char* directory = std::getenv("TMP");
    // An empty TMP names no directory (the root directory least of all).
    if (directory == nullptr || *directory == '\0') {
        take_name(run_settings.temporary_file_name, temporary_file_leaf, tesk_message::temporary_file_name_label);
        return;
    }
    const std::string_view value = directory;
    take_name(run_settings.temporary_file_name, value, "TMP");
    if (!is_separator(value.back()))
        extend_name(run_settings.temporary_file_name, "/", "TMP");
    extend_name(run_settings.temporary_file_name, temporary_file_leaf, "TMP");
}

void settle_output_file_name(bool keep_directory)
{
    std::string_view name = text_of(run_settings.document_name);
    const std::size_t separator = last_separator(name);
    if (!keep_directory && separator != std::string_view::npos)
        name.remove_prefix(separator + 1);
    // A member keeps the archive's directory: its .LOD is written beside the archive.
    const std::string_view archive = text_of(run_settings.archive_name);
    const std::size_t archive_separator = last_separator(archive);
    if (keep_directory && run_settings.from_archive && archive_separator != std::string_view::npos) {
        take_name(run_settings.output_file_name, archive.substr(0, archive_separator + 1), tesk_message::output_file_name_label);
        extend_name(run_settings.output_file_name, name, tesk_message::output_file_name_label);
    } else {
        take_name(run_settings.output_file_name, name, tesk_message::output_file_name_label);
    }
    cut_own_extension(run_settings.output_file_name);
    extend_name(run_settings.output_file_name, output_extension, tesk_message::output_file_name_label);
}
