// tesk-export: converts whole folders and archives of OASYS documents into text
// files, UTF-8 by default, one for each document.
#include "export/export_run.hpp"
#include "platform/console_text.hpp"

int main(int argc, char** argv)
{
    start_console();
    run_export(argc, argv);
}
