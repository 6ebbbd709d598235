#include "fuzz/run_end_for_fuzzing.hpp"

#include "converter/external_chars.hpp"
#include "converter/run_settings.hpp"

RunSettings run_settings;
ExternalCharTables external_chars;

void close_run_streams()
{
    close_binary_input(run_settings.document_stream);
    close_text_output(run_settings.output_stream);
    close_text_output(run_settings.temporary_stream);
    close_text_input(run_settings.definition_stream);
}

void end_run(int status)
{
    close_run_streams();
    throw RunEnded{status};
}
