/*
 * Turns one byte, or a lead and trail byte, of Shift-JIS text into what the terminal's encoding
 * can show, appended to the caller's string. Shift-JIS characters pass through as they are, UTF-8
 * goes through the converter, and what cannot be shown becomes control_placeholder. Only a
 * converted pair has its width measured afterwards, by the locale.
 */
#include "console/terminal_characters.hpp"

#include <array>
#include <cwchar>
#include <string_view>

#include "console/screen_model.hpp"
#include "platform/sjis_to_utf8.hpp"

namespace {

// The columns the terminal itself gives the UTF-8 character in text, by the
// locale's idea of its width.
int terminal_width_of(std::string_view text)
{
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
    // mbrtowc returns 0 for a zero character and (size_t)-1 or -2 for bad or cut-off input; both
    // are huge, so the comparison with the size catches them.
    if (length == 0 || length > text.size())
        return -1;
    return wcwidth(character);
}

bool is_printable_ascii(std::uint8_t byte)
{
    return byte >= 0x20 && byte < 0x7F;
}

bool is_half_width_katakana(std::uint8_t byte)
{
    return byte >= 0xA1 && byte <= 0xDF;
}

}  // namespace

void append_single_character(std::string& out, TerminalEncoding encoding, std::uint8_t byte)
{
    const char character = static_cast<char>(byte);
    if (is_printable_ascii(byte)) {
        out.push_back(character);
    } else if (is_half_width_katakana(byte) && encoding == TerminalEncoding::shift_jis) {
        out.push_back(character);
    } else if (!is_half_width_katakana(byte) || encoding != TerminalEncoding::utf8 ||
               !append_utf8_of_sjis(std::string_view(&character, 1), out)) {
        out.push_back(static_cast<char>(control_placeholder));
    }
}

bool append_pair_character(std::string& out, TerminalEncoding encoding, std::uint8_t lead, std::uint8_t trail)
{
    const std::array<char, 2> pair{static_cast<char>(lead), static_cast<char>(trail)};
    if (encoding == TerminalEncoding::shift_jis) {
        out.append(pair.data(), pair.size());
        return true;
    }
    if (encoding == TerminalEncoding::ascii) {
        out.append(2, static_cast<char>(control_placeholder));
        return true;
    }
    // Only what this call adds is measured: with 10 bytes already in out, substr(10) is the new
    // character.
    const std::size_t start = out.size();
    out.append(sjis_text_to_utf8(std::string_view(pair.data(), pair.size())));
    return terminal_width_of(std::string_view(out).substr(start)) == 2;
}
