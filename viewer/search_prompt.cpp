#include "viewer/search_prompt.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "text/sjis_characters.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_drawing.hpp"

namespace {

// The half-width katakana, single bytes of Shift-JIS.
bool is_half_width_katakana(std::uint8_t byte)
{
    return byte >= 0xA1 && byte <= 0xDF;
}

// Bytes of a Shift-JIS terminal that make one character as they stand.
SjisCharacter sjis_as_typed(std::string_view typed)
{
    const auto first = static_cast<std::uint8_t>(typed[0]);
    const bool pair = typed.size() == 2 && is_sjis_lead(first) && is_sjis_trail(static_cast<std::uint8_t>(typed[1]));
    if (!pair && !(typed.size() == 1 && is_half_width_katakana(first)))
        return {};
    SjisCharacter sjis;
    std::copy(typed.begin(), typed.end(), sjis.bytes.begin());
    sjis.length = typed.size();
    return sjis;
}

// The most bytes a pattern may have: the prompt, the pattern and the cursor
// behind it fit on the row.
std::size_t pattern_room()
{
    return std::min(search_pattern_capacity_bytes, static_cast<std::size_t>(view_state.screen_columns) - 2);
}

void draw_prompt(char prompt, const LastSearch& search)
{
    std::array<char, search_pattern_capacity_bytes + 1> row{prompt};
    std::copy_n(search.pattern.begin(), search.length, row.begin() + 1);
    draw_plain_row(view_state.screen_rows, {row.data(), search.length + 1});
    locate(view_state.screen_rows, static_cast<int>(search.length) + 2);
}

// Takes back the pattern's last character, both bytes of a double-byte one.
void take_back_character(LastSearch& search)
{
    const std::string_view pattern(search.pattern.data(), search.length);
    std::size_t last = 0;
    for (std::size_t at = 0; at < pattern.size(); at = sjis_step(pattern, at, SjisTrail::any_byte))
        last = at;
    search.length = last;
}

void add_character(LastSearch& search, const SjisCharacter& character)
{
    if (character.length == 0 || search.length + character.length > pattern_room())
        return;
    std::copy_n(character.bytes.begin(), character.length, search.pattern.begin() + static_cast<std::ptrdiff_t>(search.length));
    search.length += character.length;
}

}  // namespace

SjisCharacter sjis_of_typed(const TypedKey& key, TerminalEncoding encoding)
{
    const std::string_view typed(key.text.data(), key.text_length);
    if (typed.empty())
        return {};
    if (typed.size() == 1 && static_cast<std::uint8_t>(typed[0]) < 0x80)
        return {{typed[0]}, 1};
    switch (encoding) {
    case TerminalEncoding::utf8: return sjis_of_utf8(typed);
    case TerminalEncoding::shift_jis: return sjis_as_typed(typed);
    case TerminalEncoding::ascii: break;
    }
    return {};
}

bool read_search_pattern(char prompt, LastSearch& search)
{
    search.length = 0;
    // The cursor shows where the pattern goes on while it is typed.
    view_mode_off();
    for (;;) {
        draw_prompt(prompt, search);
        const TypedKey key = read_typed_key();
        if (key.code == key_escape || key.code == key_stop || key.code == key_enter) {
            view_mode_on();
            return key.code == key_enter;
        }
        if (key.code == key_backspace)
            take_back_character(search);
        else
            add_character(search, sjis_of_typed(key, terminal_encoding()));
    }
}
