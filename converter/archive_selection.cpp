#include "converter/archive_selection.hpp"

#include "converter/run_settings.hpp"
#include "platform/console_text.hpp"

// Stands in until the archive selection is built: no document can be had.
void select_archive_document()
{
    put_console_text(ConsoleStream::output, "\ntesk: documents in LZH archives cannot be converted yet\n");
    end_run(2);
}
