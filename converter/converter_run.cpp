#include "converter/converter_run.hpp"

#include <array>
#include <string>
#include <string_view>

#include "converter/command_line_arguments.hpp"
#include "converter/definition_file.hpp"
#include "converter/document_walk.hpp"
#include "converter/option_letters.hpp"
#include "converter/output_names.hpp"
#include "converter/run_settings.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/child_process.hpp"
#include "platform/console_text.hpp"
#include "platform/standard_requests.hpp"
#include "text/bounded_text.hpp"

namespace {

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

// Creating a file that is the document itself (tesk -c A.LOD) would empty it unread.
bool is_document(const NameBuffer& name)
{
    return names_file_of(run_settings.document_stream, name.data());
}

void end_run_unless_open(const TextOutput& stream, std::string_view failure)
{
    if (is_open(stream))
        return;
    put_console_text(ConsoleStream::error, failure);
    end_run(1);
}

void open_streams()
{
    run_settings.document_stream = open_binary_input(run_settings.document_name.data());
    if (!is_open(run_settings.document_stream))
        end_run_on_unopened_file(text_of(run_settings.document_name));
    if (run_settings.lod_output) {
        if (!is_document(run_settings.output_file_name))
            run_settings.output_stream = create_text_output(run_settings.output_file_name.data());
        end_run_unless_open(run_settings.output_stream, tesk_message::output_open_failure);
    }
    // The temporary file may lie in a directory that others write to.
    if (run_settings.view_output) {
        if (!is_document(run_settings.temporary_file_name))
            run_settings.temporary_stream = create_private_text_output(run_settings.temporary_file_name.data());
        end_run_unless_open(run_settings.temporary_stream, tesk_message::temporary_open_failure);
    }
}

// The notice for a document without text lines, then the document's name: the
// last lines of a converted text file.
void write_closing_lines(TextOutput& output)
{
    const std::string_view document = text_of(run_settings.document_name);
    if (document_layout.line_width == 0) {
        const std::string_view format = tesk_message::no_text_lines_notice_format;
        const std::size_t at = format.find("%s");
        std::string notice(format.substr(0, at));
        notice.append(document);
        notice.append(format.substr(at + 2));
        write_text(output, notice);
    }
    write_text(output, std::string(document) + "\n");
}

// The viewer's end code is not looked at, and a viewer that cannot be started
// is not reported: the temporary file goes all the same.
void show_in_viewer()
{
    const std::array<std::string_view, 2> viewer_arguments{text_of(run_settings.viewer_command),
                                                           text_of(run_settings.temporary_file_name)};
    run_program(viewer_arguments);
    delete_file(run_settings.temporary_file_name.data());
}

// Writes the closing lines and closes the file. A file that could not be written
// whole (a full disk) is reported, so a cut text never passes for a finished one.
bool finish_text_file(TextOutput& output, const NameBuffer& name)
{
    write_closing_lines(output);
    if (close_text_output(output))
        return true;
    put_console_format(ConsoleStream::error, tesk_message::write_failure_format, text_of(name));
    return false;
}

// 0 for a whole text, 3 for a text written whole but incomplete, as its document
// ended early; 1 when no text could be written.
int run_status(bool written)
{
    if (!written)
        return 1;
    return document_end.early ? 3 : 0;
}

[[noreturn]] void close_run()
{
    run_settings.document_stream = {};
    bool written = true;
    if (run_settings.lod_output)
        written = finish_text_file(run_settings.output_stream, run_settings.output_file_name);
    if (run_settings.view_output) {
        written = finish_text_file(run_settings.temporary_stream, run_settings.temporary_file_name) && written;
        // After a failure the viewer is not started: it would cover the message.
        if (written)
            show_in_viewer();
        else
            delete_file(run_settings.temporary_file_name.data());
    }
    // The extracted document stays when its text could not be written: it is
    // then the only whole copy the user has.
    if (run_settings.from_archive && written)
        delete_file(run_settings.document_name.data());
    // After the viewer, so that its screen does not hide the line.
    if (document_end.early)
        report_early_end();
    end_run(run_status(written));
}

}  // namespace

void run_converter(std::span<const char* const> arguments)
{
    if (arguments.size() <= 1)
        show_usage();
    // "--help" and "--version" alone; beside anything else they are option arguments.
    if (answer_standard_request(static_cast<int>(arguments.size()), arguments.data(), "tesk", tesk_message::usage))
        end_run(0);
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
