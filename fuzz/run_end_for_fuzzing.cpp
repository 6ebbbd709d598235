#include "fuzz/run_end_for_fuzzing.hpp"

#include "converter/run_settings.hpp"

bool inside_fuzzed_run = false;

extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (!inside_fuzzed_run)
        __real_exit(status);
    inside_fuzzed_run = false;
    throw RunEnded{status};
}

void close_run_streams()
{
    close_binary_input(run_settings.document_stream);
    close_text_output(run_settings.output_stream);
    close_text_output(run_settings.temporary_stream);
    close_text_input(run_settings.definition_stream);
}
