#include "converter/name_capacity.hpp"

#include <array>
#include <cstdio>

#include "converter/run_settings.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/console_text.hpp"
#include "text/bounded_text.hpp"

namespace {

// The message with the longest label of a name and a capacity's digits.
constexpr std::size_t message_capacity_bytes = 160;

}  // namespace

// Nothing is shortened: a cut name would open or delete some other file.
void reject_long_name(std::size_t capacity_bytes, std::string_view what)
{
    std::array<char, message_capacity_bytes> message{};
    std::snprintf(message.data(), message.size(), tesk_message::name_too_long_format, static_cast<int>(what.size()),
                  what.data(), capacity_bytes - 1);
    put_console_text(ConsoleStream::error, message.data());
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
