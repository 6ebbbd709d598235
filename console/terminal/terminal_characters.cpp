/*
 * Turns one character of Shift-JIS text into bytes of the terminal's encoding and accounts for the
 * columns it takes. A lone byte is passed through, decoded or replaced by the placeholder. A pair
 * goes out raw for Shift-JIS and as two placeholders for ASCII; for UTF-8 it is decoded and then
 * measured, and that width decides both the fill and the result. Measuring needs a UTF-8 locale in
 * the process.
 */
#include "console/terminal/terminal_characters.hpp"

#include <array>
#include <cwchar>
#include <string_view>

#include "console/fmr/screen_model.hpp"
#include "platform/sjis_to_utf8.hpp"

namespace {

// The columns the terminal itself gives the UTF-8 character in text, by the
// locale's idea of its width.
int terminal_width_of(std::string_view text)
{
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
    // A malformed or cut sequence comes back as -1 or -2 in an unsigned type, so both exceed the
    // text's size.
    if (length == 0 || length > text.size())
        return -1;
    return wcwidth(character);
}

// The ruled-line characters that join to the right, by Shift-JIS code, and the
// horizontal stroke that carries the line through their second column.
struct RuledLineFill {
    std::uint16_t code;
    std::string_view stroke;  // UTF-8
};

constexpr std::string_view thin_stroke = "\u2500";   // ─
constexpr std::string_view thick_stroke = "\u2501";  // ━

// The stroke has the weight of the arm to the right, not of the upright: ┠ takes the thin one, ┝
// the thick one. Characters without a right arm, such as ┐, are absent and get a blank.
constexpr std::array<RuledLineFill, 22> ruled_line_fills{{
    {0x849F, thin_stroke},   // ─
    {0x84A1, thin_stroke},   // ┌
    {0x84A4, thin_stroke},   // └
    {0x84A5, thin_stroke},   // ├
    {0x84A6, thin_stroke},   // ┬
    {0x84A8, thin_stroke},   // ┴
    {0x84A9, thin_stroke},   // ┼
    {0x84B5, thin_stroke},   // ┠
    {0x84BB, thin_stroke},   // ┰
    {0x84BD, thin_stroke},   // ┸
    {0x84BE, thin_stroke},   // ╂
    {0x84AA, thick_stroke},  // ━
    {0x84AC, thick_stroke},  // ┏
    {0x84AF, thick_stroke},  // ┗
    {0x84B0, thick_stroke},  // ┣
    {0x84B1, thick_stroke},  // ┳
    {0x84B3, thick_stroke},  // ┻
    {0x84B4, thick_stroke},  // ╋
    {0x84BA, thick_stroke},  // ┝
    {0x84B6, thick_stroke},  // ┯
    {0x84B8, thick_stroke},  // ┷
    {0x84B9, thick_stroke},  // ┿
}};

// What fills the second column of a one-column character.
std::string_view fill_of(std::uint8_t lead, std::uint8_t trail)
{
    const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
    for (const RuledLineFill& fill : ruled_line_fills)
        if (fill.code == code)
            return fill.stroke;
    return " ";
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
        // Taken for bytes outside both ranges, such as 0x1B, and for katakana in ASCII or whose
        // conversion fails.
        out.push_back(static_cast<char>(control_placeholder));
    }
}

bool append_pair_character(std::string& out, TerminalEncoding encoding, std::uint8_t lead, std::uint8_t trail,
                           int ambiguous_columns)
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
    const std::size_t start = out.size();
    out.append(sjis_text_to_utf8(std::string_view(pair.data(), pair.size())));
    const int width = terminal_width_of(std::string_view(out).substr(start));
    // 0x84 0x9F gives ─: with both widths 1, a second ─ follows and closes the gap. With
    // ambiguous_columns 2 nothing is added, as the terminal fills both columns itself.
    if (width == 1 && ambiguous_columns == 1)
        out.append(fill_of(lead, trail));
    // On false the character stays in out without a fill.
    return width == 2 || width == 1;
}
