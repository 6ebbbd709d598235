#include "converter/name_capacity.hpp"

#include <string>

#include "converter/run_settings.hpp"
#include "platform/console_text.hpp"
#include "text/bounded_text.hpp"

// Nothing is shortened: a cut name would open or delete some other file.
void reject_long_name(std::size_t capacity_bytes, std::string_view what)
{
    std::string message = "\ntesk: ";
    message.append(what);
    message.append(" is too long (more than ");
    message.append(std::to_string(capacity_bytes - 1));
    message.append(" bytes)\n");
    put_console_text(ConsoleStream::error, message);
    end_run(1);
}

void take_name(std::span<char> destination, std::string_view value, std::string_view what)
{
    if (!copy_text(destination, value))
        reject_long_name(destination.size(), what);
}

void extend_name(std::span<char> destination, std::string_view value, std::string_view what)
{
    if (!append_text(destination, value))
        reject_long_name(destination.size(), what);
}
