#include "converter/run_settings.hpp"

#include <cstdio>
#include <cstdlib>

#include "messages/tesk_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/owned_files.hpp"

RunSettings run_settings;

void close_run_streams()
{
    // Letting go of a handle closes its file, and a text file's buffer is written first.
    run_settings.document_stream = {};
    run_settings.output_stream = {};
    run_settings.temporary_stream = {};
    run_settings.definition_stream = {};
}

void end_run(int status)
{
    close_run_streams();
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
