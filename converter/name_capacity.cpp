/*
 * Puts names into fixed buffers whole or ends the run, so callers have no failure result to check.
 */
#include "converter/name_capacity.hpp"

#include "converter/run_settings.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/console_text.hpp"
#include "text/bounded_text.hpp"

// Nothing is shortened: a cut name would open or delete some other file.
void reject_long_name(std::size_t capacity_bytes, std::string_view what)
{
    // The terminator takes one byte: a 260-byte buffer reports 259.
    put_console_format(ConsoleStream::error, tesk_message::name_too_long_format, program_text(what), capacity_bytes - 1);
    end_run(1);
}

void take_name(std::span<char> destination, std::string_view value, std::string_view what)
{
    if (!copy_text(destination, value))
        reject_long_name(destination.size(), what);
}

void extend_name(std::span<char> destination, std::string_view value, std::string_view what)
{
    // A failure reports the limit for the whole joined text, not the room left after the existing
    // part.
    if (!append_text(destination, value))
        reject_long_name(destination.size(), what);
}
