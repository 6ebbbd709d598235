#include "converter/output_names.hpp"

#include <cstdlib>

#include "converter/name_capacity.hpp"
#include "converter/run_settings.hpp"
#include "platform/program_path.hpp"
#include "text/bounded_text.hpp"
#include "text/kanji_codes.hpp"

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

}  // namespace

std::size_t last_separator(std::string_view name)
{
    return name.find_last_of(separators);
}

void take_program_path()
{
    if (!running_program_path(run_settings.definition_file_name))
        reject_long_name(run_settings.definition_file_name.size(), "the program's own path");
}

void settle_definition_file_name()
{
    if (!run_settings.definition_name_from_program)
        return;
    // Only the file's own name loses its extension: a '.' in a directory such as
    // ~/.local/bin must not cut the path short.
    const std::size_t separator = last_separator(text_of(run_settings.definition_file_name));
    const std::size_t own_name = separator == std::string_view::npos ? 0 : separator + 1;
    cut_extension(run_settings.definition_file_name.data() + own_name);
    extend_name(run_settings.definition_file_name, definition_extension, "the definition file name");
}

void settle_temporary_file_name()
{
    const char* directory = std::getenv("TMP");
    if (directory == nullptr) {
        take_name(run_settings.temporary_file_name, temporary_file_leaf, "the temporary file name");
        return;
    }
    const std::string_view value = directory;
    take_name(run_settings.temporary_file_name, value, "TMP");
    if (value.empty() || !is_separator(value.back()))
        extend_name(run_settings.temporary_file_name, "/", "TMP");
    extend_name(run_settings.temporary_file_name, temporary_file_leaf, "TMP");
}

void settle_output_file_name(bool keep_directory)
{
    std::string_view name = text_of(run_settings.document_name);
    const std::size_t separator = last_separator(name);
    if (!keep_directory && separator != std::string_view::npos)
        name.remove_prefix(separator + 1);
    take_name(run_settings.output_file_name, name, "the output file name");
    // Cut anywhere in the name, so -cj ..\DOC gives ..LOD.
    cut_extension(run_settings.output_file_name.data());
    extend_name(run_settings.output_file_name, output_extension, "the output file name");
}
