// tesk-export: converts whole folders and archives of OASYS documents into text
// files, UTF-8 by default, one for each document.
#include "export/export_run.hpp"
#include "platform/console_text.hpp"
#include "platform/standard_descriptors.hpp"

int main(int argc, char** argv)
{
    open_closed_standard_descriptors();
    start_console();
    run_export(argc, argv);
}
