// tesk: converts one OASYS document into Shift-JIS text and shows it in the viewer.
#include <span>

#include "converter/converter_run.hpp"
#include "platform/console_text.hpp"
#include "platform/standard_descriptors.hpp"

int main(int argc, char** argv)
{
    open_closed_standard_descriptors();
    start_console();
    run_converter(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
}
