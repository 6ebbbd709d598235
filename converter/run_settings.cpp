#include "converter/run_settings.hpp"

#include <cstdio>
#include <cstdlib>

#include "messages/tesk_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/owned_files.hpp"

RunSettings run_settings;

void end_run(int status)
{
    close_binary_input(run_settings.document_stream);
    close_text_output(run_settings.output_stream);
    close_text_output(run_settings.temporary_stream);
    close_text_input(run_settings.definition_stream);
    delete_owned_files();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status & 0xFF);
}

void end_run_on_unopened_file(std::string_view name)
{
    put_console_format(ConsoleStream::error, tesk_message::unopened_file_format, name);
    end_run(1);
}
