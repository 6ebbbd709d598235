#include "text/visible_name.hpp"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint8_t delete_byte = 0x7F;
// The lead byte of the UTF-8 form of U+0080 to U+00BF, and the trail bytes that
// make a C1 control of it.
constexpr std::uint8_t utf8_c1_lead = 0xC2;
constexpr std::uint8_t utf8_c1_first_trail = 0x80;
constexpr std::uint8_t utf8_c1_last_trail = 0x9F;

constexpr std::array<char, 16> hex_digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

bool is_utf8_c1_trail(std::uint8_t byte)
{
    return byte >= utf8_c1_first_trail && byte <= utf8_c1_last_trail;
}

// "^" and the letter that the byte is the control of: 0x1B is ^[, 0x7F is ^?.
void append_caret_form(std::uint8_t byte, std::string& out)
{
    out.push_back('^');
    out.push_back(static_cast<char>(byte ^ 0x40));
}

void append_code_point_form(std::uint8_t code_point, std::string& out)
{
    out.append("<U+00");
    out.push_back(hex_digits[code_point >> 4]);
    out.push_back(hex_digits[code_point & 0x0F]);
    out.push_back('>');
}

}  // namespace

bool is_control_byte(std::uint8_t byte)
{
    return byte < 0x20 || byte == delete_byte;
}

std::string visible_name(std::string_view name, NameReading reading)
{
    const bool utf8_c1_acts = reading == NameReading::as_they_stand;
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        const auto byte = static_cast<std::uint8_t>(name[at]);
        const auto next = at + 1 < name.size() ? static_cast<std::uint8_t>(name[at + 1]) : 0;
        if (is_control_byte(byte)) {
            append_caret_form(byte, out);
        } else if (utf8_c1_acts && byte == utf8_c1_lead && is_utf8_c1_trail(next)) {
            // The UTF-8 form of a C1 control; its trail byte is its code point.
            append_code_point_form(next, out);
            ++at;
        } else {
            out.push_back(name[at]);
        }
    }
    return out;
}
