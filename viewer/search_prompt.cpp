#include "viewer/search_prompt.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "text/sjis_characters.hpp"
#include "messages/teskv_messages.hpp"
#include "viewer/key_loop.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_drawing.hpp"

namespace {

// The room for the note behind a pattern, in bytes.
constexpr std::size_t unsearchable_note_capacity_bytes = sizeof teskv_message::unsearchable_character;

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

// The prompt and the pattern, with the cursor behind it; a note behind them
// when one is given.
void draw_prompt(char prompt, const LastSearch& search, std::string_view note)
{
    std::array<char, search_pattern_capacity_bytes + 1 + unsearchable_note_capacity_bytes> row{prompt};
    std::copy_n(search.pattern.begin(), search.length, row.begin() + 1);
    std::size_t length = search.length + 1;
    length += note.copy(row.data() + length, unsearchable_note_capacity_bytes);
    draw_plain_row(view_state.screen_rows, {row.data(), length});
    locate(view_state.screen_rows, static_cast<int>(search.length) + 2);
}

// The patterns searched for in this run, the latest last: Up and Down at the
// prompt step through them.
constexpr std::size_t history_capacity_patterns = 32;
std::array<LastSearch, history_capacity_patterns> history{};
std::size_t history_count = 0;

std::string_view text_of(const LastSearch& search)
{
    return {search.pattern.data(), search.length};
}

// The pattern `back` steps before the latest (1 for the latest itself).
const LastSearch& remembered(std::size_t back)
{
    return history[(history_count - back) % history.size()];
}

// Keeps a pattern entered, unless it is empty or the latest again.
void remember_pattern(const LastSearch& search)
{
    if (search.length == 0 || (history_count > 0 && text_of(search) == text_of(remembered(1))))
        return;
    history[history_count % history.size()] = search;
    ++history_count;
}

std::size_t remembered_count()
{
    return std::min(history_count, history.size());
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

PromptEnd read_search_pattern(char prompt, LastSearch& search)
{
    search.length = 0;
    // What was typed before Up went back through the earlier patterns.
    LastSearch typed;
    std::size_t back = 0;
    std::string_view note;
    // The cursor shows where the pattern goes on while it is typed.
    view_mode_off();
    for (;;) {
        draw_prompt(prompt, search, note);
        note = {};
        const TypedKey key = read_typed_key();
        if (key.code == key_escape || key.code == key_stop || key.code == key_enter) {
            view_mode_on();
            if (key.code != key_enter)
                return PromptEnd::given_up;
            remember_pattern(search);
            return PromptEnd::entered;
        }
        // A new size, a stop or Ctrl-L: the screen drawn anew, the prompt on it.
        if (key.code == key_screen_changed || key.code == key_redraw) {
            if (!follow_screen())
                return PromptEnd::viewer_ends;
            view_mode_off();
        } else if (key.code == key_up && back < remembered_count()) {
            if (back == 0)
                typed = search;
            search = remembered(++back);
        } else if (key.code == key_down && back > 0) {
            search = --back == 0 ? typed : remembered(back);
        } else if (key.code == key_backspace) {
            take_back_character(search);
        } else if (key.text_length > 0) {
            const SjisCharacter character = sjis_of_typed(key, terminal_encoding());
            if (character.length == 0)
                note = teskv_message::unsearchable_character;
            add_character(search, character);
        }
    }
}
