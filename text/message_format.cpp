#include "text/message_format.hpp"

#include <array>
#include <cstdio>

// A plain byte search for '%' is safe in Shift-JIS and in UTF-8 alike: no trail
// byte of either is 0x25.
std::string splice_placeholders(std::string_view format, std::span<const std::string> values)
{
    std::string message;
    std::size_t next_value = 0;
    for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%')) {
        message.append(format.substr(0, at));
        const std::string_view placeholder = format.substr(at, format.substr(at).starts_with("%zu") ? 3 : 2);
        if (placeholder == "%%")
            message += '%';
        else if (next_value < values.size())
            message.append(values[next_value++]);
        format.remove_prefix(at + placeholder.size());
    }
    message.append(format);
    return message;
}

namespace {

// Room for the digits of any 64-bit number, its sign and the terminator.
constexpr std::size_t number_capacity_bytes = 24;

}  // namespace

std::string placeholder_text(ExactNumber<int> number)
{
    std::array<char, number_capacity_bytes> digits{};
    std::snprintf(digits.data(), digits.size(), "%d", number.value);
    return digits.data();
}

std::string placeholder_text(ExactNumber<std::size_t> number)
{
    std::array<char, number_capacity_bytes> digits{};
    std::snprintf(digits.data(), digits.size(), "%zu", number.value);
    return digits.data();
}
