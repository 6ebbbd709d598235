// The converter's process-wide run settings and its four streams.
#pragma once
#include <array>
#include <string_view>
#include "platform/limits.hpp"
#include "platform/text_mode.hpp"

// The option argument's text, in bytes, its terminator included.
inline constexpr std::size_t option_capacity_bytes = 20;

using NameBuffer = std::array<char, name_capacity_bytes>;

struct RunSettings {
    NameBuffer definition_file_name{};
    bool definition_name_from_program = true;
    NameBuffer document_name{};
    bool from_archive = false;
    // With from_archive: the archive as the command line named it, and the path
    // of the member extracted into the archive selection's own directory, which
    // is the file opened (document_name is then the member's bare name).
    NameBuffer archive_name{};
    NameBuffer extracted_member_path{};
    std::array<char, option_capacity_bytes> option_letters{};
    NameBuffer output_file_name{};
    NameBuffer temporary_file_name{};
    NameBuffer viewer_command{"teskv"};
    bool viewer_command_from_pager = false;  // PAGER's words, not one program name
    bool view_output = false;
    bool lod_output = false;
    bool write_voiced_marks = true;
    bool trim_trailing_blanks = true;

    BinaryInput document_stream;
    TextOutput output_stream;
    TextOutput temporary_stream;
    TextInput definition_stream;
};

extern RunSettings run_settings;

// Closes every stream of the run that is open, as the orderly exit does.
void close_run_streams();

// The orderly exit: closes every stream that is open, deletes the run's own
// files (the temporary file, a text not yet in place, the archive selection's
// work files, an extracted document) and ends with status.
[[noreturn]] void end_run(int status);

// Ends the run with status 1 and the message, on standard error, that the file
// name could not be opened.
[[noreturn]] void end_run_on_unopened_file(std::string_view name);
