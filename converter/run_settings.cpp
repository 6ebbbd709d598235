#include "converter/run_settings.hpp"

#include <cstdio>
#include <cstdlib>

#include "converter/external_chars.hpp"
#include "platform/console_text.hpp"

namespace {

// "\n%sがオープンできませんでした。\n"
constexpr std::string_view unopened_file_format =
    "\n%s\x82\xAA\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42\n";

}  // namespace

RunSettings run_settings;
ExternalCharTables external_chars;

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
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status & 0xFF);
}

void end_run_on_unopened_file(std::string_view name)
{
    put_console_format(ConsoleStream::error, unopened_file_format, name);
    end_run(1);
}
