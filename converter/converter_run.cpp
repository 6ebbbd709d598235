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
#include "platform/child_process.hpp"
#include "platform/console_text.hpp"
#include "text/bounded_text.hpp"

namespace {

constexpr std::array<std::string_view, 6> usage_pieces{
    "\n", " how to use ", "TESKv0.26 ", " : ", "tesk [-[imc][rd]] filename\n", "\n",
};
// The .LOD progress line names two files, one piece each.
constexpr std::string_view lod_progress_format = "\n Please wait !!  Now converting %s";
constexpr std::string_view lod_progress_target_format = " to %s \n";
constexpr std::string_view temporary_progress_format = "\n Please wait !!  Now converting %s to tempolary file\n";
// "\n出力ファイルがオープンできません。\n"
constexpr std::string_view output_open_failure =
    "\n\x8fo\x97\xcd\x83t\x83@\x83" "C\x83\x8b\x82\xaa\x83I\x81[\x83v\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81" "B\n";
// "\n一時ファイルがオープンできません。\n"
constexpr std::string_view temporary_open_failure =
    "\n\x88\xea\x8e\x9e\x83t\x83@\x83" "C\x83\x8b\x82\xaa\x83I\x81[\x83v\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81" "B\n";
constexpr std::string_view write_failure_format = "\ntesk: %s could not be written completely\n";
// "%sはカルク文書等の通常外の文書みたいですね！\n\n"
constexpr std::string_view no_text_lines_notice_format =
    "%s\x82\xcd\x83J\x83\x8b\x83N\x95\xb6\x8f\x91\x93\x99\x82\xcc\x92\xca\x8f\xed\x8aO\x82\xcc\x95\xb6\x8f\x91\x82\xdd\x82\xbd\x82\xa2\x82\xc5\x82\xb7\x82\xcb\x81I\n\n";

[[noreturn]] void show_usage()
{
    for (std::string_view piece : usage_pieces)
        put_console_text(ConsoleStream::error, piece);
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
        put_console_format(ConsoleStream::output, temporary_progress_format, document);
        return;
    }
    put_console_format(ConsoleStream::output, lod_progress_format, document);
    put_console_format(ConsoleStream::output, lod_progress_target_format, text_of(run_settings.output_file_name));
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
        end_run_unless_open(run_settings.output_stream, output_open_failure);
    }
    // The temporary file may lie in a directory that others write to.
    if (run_settings.view_output) {
        if (!is_document(run_settings.temporary_file_name))
            run_settings.temporary_stream = create_private_text_output(run_settings.temporary_file_name.data());
        end_run_unless_open(run_settings.temporary_stream, temporary_open_failure);
    }
}

// The notice for a document without text lines, then the document's name: the
// last lines of a converted text file.
void write_closing_lines(TextOutput& output)
{
    const std::string_view document = text_of(run_settings.document_name);
    if (document_layout.line_width == 0) {
        const std::size_t at = no_text_lines_notice_format.find("%s");
        std::string notice(no_text_lines_notice_format.substr(0, at));
        notice.append(document);
        notice.append(no_text_lines_notice_format.substr(at + 2));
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
    put_console_format(ConsoleStream::error, write_failure_format, text_of(name));
    return false;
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
    end_run(written ? 0 : 1);
}

}  // namespace

void run_converter(std::span<const char* const> arguments)
{
    if (arguments.size() <= 1)
        show_usage();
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
