// mob.exe: stands in for the OASYS floppy tool. There is no OASYS floppy drive
// on this system, so it says so on the terminal, shows the arguments it was
// given, and ends with status 1.
#include <string_view>

#include "console/console_screen.hpp"
#include "messages/mob_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/standard_descriptors.hpp"

namespace {

// Written at the terminal's cursor through the console, so that the bytes of an
// argument (Shift-JIS, from a text file) never reach it as control characters.
void put_console_string(std::string_view text)
{
    for (const char byte : text)
        console_put_byte(static_cast<std::uint8_t>(byte));
}

}  // namespace

int main(int argc, char** argv)
{
    open_closed_standard_descriptors();
    start_console();
    open_console();
    put_console_string(mob_message::not_available);
    put_console_string(mob_message::arguments_given);
    for (int k = 1; k < argc; ++k) {
        put_console_string(splice_message(mob_message::argument_format, k));
        put_console_string(argv[k]);
        put_console_string(mob_message::argument_closing);
    }
    put_console_string("\n");
    close_console();
    return 1;
}
