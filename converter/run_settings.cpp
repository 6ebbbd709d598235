#include "converter/run_settings.hpp"

#include <cstdio>
#include <cstdlib>

#include "converter/external_chars.hpp"
#include "platform/console_text.hpp"
#include "platform/owned_files.hpp"

namespace {

// "\n%sがオープンできませんでした。\n"
constexpr std::string_view unopened_file_format =
    "\n%s\x82\xAA\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42\n";

}  // namespace

RunSettings run_settings;
ExternalCharTables external_chars;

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
    put_console_format(ConsoleStream::error, unopened_file_format, name);
    end_run(1);
}
