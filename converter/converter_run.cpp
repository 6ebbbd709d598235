#include "converter/converter_run.hpp"

#include <string>
#include <string_view>

#include "converter/command_line_arguments.hpp"
#include "converter/definition_file.hpp"
#include "converter/document_walk.hpp"
#include "converter/option_letters.hpp"
#include "converter/output_names.hpp"
#include "converter/run_settings.hpp"
#include "converter/viewer_start.hpp"
#include "converter/work_files.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/file_replacement.hpp"
#include "platform/run_signals.hpp"
#include "platform/temporary_file.hpp"
#include "platform/standard_requests.hpp"
#include "platform/system_reason.hpp"
#include "text/bounded_text.hpp"

namespace {

// tesk --help: the synopsis, a line for each option letter, the rest.
std::string help_text()
{
    return std::string(tesk_message::help_synopsis) + option_letter_help() + tesk_message::help_details;
}

[[noreturn]] void show_usage()
{
    put_console_text(ConsoleStream::error, tesk_message::usage);
    end_run(0);
}

void settle_names()
{
    settle_definition_file_name();
    settle_temporary_file_name();
    apply_option_letters();
    if (run_settings.lod_output)
        settle_output_file_name(has_option_letter(text_of(run_settings.option_letters), 'j'));
}

void show_progress()
{
    const std::string_view document = text_of(run_settings.document_name);
    if (!run_settings.lod_output) {
        put_console_format(ConsoleStream::output, tesk_message::temporary_progress_format, document);
        return;
    }
    put_console_format(ConsoleStream::output, tesk_message::lod_progress_format, document);
    put_console_format(ConsoleStream::output, tesk_message::lod_progress_target_format, text_of(run_settings.output_file_name));
}

// The .LOD is written under a name of its own and renamed into place once it is
// whole; an output that is the document itself (tesk -c A.LOD) is refused, as
// putting it in place would replace the document by its own text. A second
// line after the message names the file and why.
void open_output_stream()
{
    const std::string_view output = text_of(run_settings.output_file_name);
    if (names_file_of(run_settings.document_stream, run_settings.output_file_name.data())) {
        put_console_text(ConsoleStream::error, tesk_message::output_open_failure);
        put_console_format(ConsoleStream::error, tesk_message::output_is_document_format, output);
        end_run(1);
    }
    run_settings.output_stream = attach_text_output(begin_replacement(work_file::text_being_written, run_settings.output_file_name.data()));
    if (!is_open(run_settings.output_stream)) {
        const int error = errno;
        put_console_text(ConsoleStream::error, tesk_message::output_open_failure);
        put_console_format(ConsoleStream::error, tesk_message::output_refused_format, output, system_reason(error));
        end_run(1);
    }
}

// The temporary file may lie in a directory that others write to; when it is
// the document itself, the text goes to a file of a name of its own.
bool open_temporary_stream()
{
    const bool fixed_name_usable =
        !names_file_of(run_settings.document_stream, run_settings.temporary_file_name.data());
    run_settings.temporary_stream =
        attach_text_output(create_temporary_file(work_file::temporary, run_settings.temporary_file_name, fixed_name_usable));
    return is_open(run_settings.temporary_stream);
}

void open_streams()
{
    const NameBuffer& document_file = run_settings.from_archive ? run_settings.extracted_member_path : run_settings.document_name;
    run_settings.document_stream = open_binary_input(document_file.data());
    if (!is_open(run_settings.document_stream))
        end_run_on_unopened_file(text_of(run_settings.document_name));
    if (run_settings.lod_output)
        open_output_stream();
    if (run_settings.view_output && !open_temporary_stream()) {
        put_console_text(ConsoleStream::error, tesk_message::temporary_open_failure);
        end_run(1);
    }
}

// Writes the closing lines and closes the file. A file that could not be written
// whole (a full disk) is reported, so a cut text never passes for a finished one.
bool finish_text_file(TextOutput& output, const NameBuffer& name)
{
    write_closing_lines(output, text_of(run_settings.document_name));
    if (close_text_output(output))
        return true;
    put_console_format(ConsoleStream::error, tesk_message::write_failure_format, text_of(name));
    return false;
}

// The .LOD, whole, replaces any earlier one; until then that stays as it was.
bool put_output_in_place()
{
    if (commit_replacement(work_file::text_being_written, run_settings.output_file_name.data()))
        return true;
    put_console_format(ConsoleStream::error, tesk_message::output_not_replaced_format, text_of(run_settings.output_file_name));
    return false;
}

// 0 for a whole text, 3 for a text written whole but incomplete, as its document
// ended early; 4 for a whole text that the viewer could not show; 1 when no
// text could be written.
int run_status(bool written, ViewerOutcome viewer)
{
    if (!written)
        return 1;
    if (document_end.early)
        return 3;
    return viewer == ViewerOutcome::not_started ? 4 : 0;
}

// The text files finished (closing lines; the .LOD put in place), the text shown
// in the viewer, the run's own files deleted.
[[noreturn]] void close_run()
{
    run_settings.document_stream = {};
    bool written = true;
    if (run_settings.lod_output)
        written = finish_text_file(run_settings.output_stream, run_settings.output_file_name);
    if (run_settings.view_output)
        written = finish_text_file(run_settings.temporary_stream, run_settings.temporary_file_name) && written;
    // Only when every text file of the run is whole: a status 1 leaves the
    // earlier .LOD as it was.
    if (written && run_settings.lod_output)
        written = put_output_in_place();
    ViewerOutcome viewer = ViewerOutcome::shown;
    if (run_settings.view_output) {
        // After a failure the viewer is not started: it would cover the message.
        if (written)
            viewer = show_in_viewer();
        delete_owned_file(work_file::temporary);
    }
    // After the viewer, so that its screen does not hide the line.
    if (document_end.early)
        report_early_end();
    end_run(run_status(written, viewer));
}

}  // namespace

void run_converter(std::span<const char* const> arguments)
{
    catch_run_signals();
    if (arguments.size() <= 1)
        show_usage();
    // "--help" and "--version" alone; beside anything else they are option arguments.
    switch (standard_request(static_cast<int>(arguments.size()), arguments.data())) {
    case StandardRequest::help:
        put_console_text(ConsoleStream::output, help_text());
        end_run(0);
    case StandardRequest::version:
        put_version("tesk");
        end_run(0);
    case StandardRequest::none:
        break;
    }
    take_program_path();
    take_arguments(arguments.subspan(1));
    settle_names();
    show_progress();
    open_streams();
    read_definition_file();
    identify_document();
    read_document_header();
    walk_document_blocks();
    close_run();
}
