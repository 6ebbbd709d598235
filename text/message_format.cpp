#include "text/message_format.hpp"

#include <array>
#include <cstdio>

// A plain byte search for '%' is safe in Shift-JIS and in UTF-8 alike: no trail
// byte of either is 0x25.
std::vector<std::string> message_pieces(std::string_view format)
{
    std::vector<std::string> pieces(1);
    for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%')) {
        pieces.back().append(format.substr(0, at));
        const std::string_view placeholder = format.substr(at, format.substr(at).starts_with("%zu") ? 3 : 2);
        if (placeholder == "%%")
            pieces.back() += '%';
        else
            pieces.emplace_back();
        format.remove_prefix(at + placeholder.size());
    }
    pieces.back().append(format);
    return pieces;
}

std::string splice_placeholders(std::string_view format, std::span<const std::string> values)
{
    const std::vector<std::string> pieces = message_pieces(format);
    std::string message = pieces.front();
    for (std::size_t next = 1; next < pieces.size(); ++next) {
        if (next - 1 < values.size())
            message.append(values[next - 1]);
        message.append(pieces[next]);
    }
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
