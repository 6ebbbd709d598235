// tesk: converts one OASYS document into Shift-JIS text and shows it in the viewer.
#include <span>

#include "converter/converter_run.hpp"
#include "platform/console_text.hpp"

int main(int argc, char** argv)
{
    start_console();
    run_converter(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
}
