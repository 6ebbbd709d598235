#include "outside/mbatwin/menu_view.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "console/console_screen.hpp"
#include "messages/mbatwin_messages.hpp"
#include "platform/text_mode.hpp"
#include "text/sjis_characters.hpp"
#include "text/visible_name.hpp"
#include "viewer/key_table.hpp"

namespace {

// A piece of a list line read at once, in bytes, its zero byte included.
constexpr std::size_t piece_capacity_bytes = 1024;

// While the menu is shown: no wrap, no cursor, a clear screen; and back after it.
constexpr std::string_view menu_start_sequences = "\x1b[?7l\x1b[1v\x1b[2J";
constexpr std::string_view menu_end_sequences = "\x1b[2J\x1b[?7h\x1b[0v";
constexpr std::string_view menu_clear_sequence = "\x1b[2J";

// A count of lines larger than any list: it takes the choice to an end of it.
constexpr int beyond_any_list = 1 << 30;

// How far a movement of the viewer's key table takes the choice, in lines and
// in pages; none for the table's other actions.
struct MenuMove {
    int lines = 0;
    int pages = 0;
};

std::optional<MenuMove> menu_move(ViewAction action)
{
    switch (action) {
    case ViewAction::line_up: return MenuMove{-1, 0};
    case ViewAction::line_down: return MenuMove{1, 0};
    case ViewAction::page_up: return MenuMove{0, -1};
    case ViewAction::page_down: return MenuMove{0, 1};
    case ViewAction::top: return MenuMove{-beyond_any_list, 0};
    case ViewAction::end: return MenuMove{beyond_any_list, 0};
    default: return std::nullopt;
    }
}

struct MenuPosition {
    int chosen = 0;
    int first_shown = 0;
};

void put_bytes(std::string_view bytes)
{
    for (const char byte : bytes)
        console_put_byte(static_cast<std::uint8_t>(byte));
}

// The longest start of text that fits in columns, never cutting a double-byte
// character.
std::string_view fitting_start(std::string_view text, int columns)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t next = sjis_step(text, at, SjisTrail::any_byte);
        // A lead byte that ends the text is half a character: it is left out.
        const bool cut_lead = next == at + 1 && is_sjis_lead(static_cast<std::uint8_t>(text[at]));
        if (next > static_cast<std::size_t>(columns) || cut_lead)
            break;
        at = next;
    }
    return text.substr(0, at);
}

// One whole row: text, its control bytes shown (the console would act on
// them), then blanks up to the last column. The console reads the text as
// Shift-JIS, as the title list is written.
void draw_row(int row, std::string_view text, bool highlighted)
{
    const int columns = console_size().columns;
    const std::string visible = visible_name(text, NameReading::as_shift_jis);
    const std::string_view shown = fitting_start(visible, columns);
    console_locate(row, 1);
    put_bytes(highlighted ? "\x1b[7m" : "\x1b[0m");
    put_bytes(shown);
    for (int column = static_cast<int>(shown.size()); column < columns; ++column)
        console_put_byte(' ');
    put_bytes("\x1b[0m");
}

int shown_rows()
{
    return std::max(console_size().rows - menu_heading_rows, 1);
}

void draw_menu(std::string_view title, const std::vector<std::string>& lines, const MenuPosition& position)
{
    draw_row(1, title, true);
    draw_row(2, mbatwin_message::help, false);
    for (int k = 0; k < shown_rows(); ++k) {
        const int index = position.first_shown + k;
        const bool present = index < static_cast<int>(lines.size());
        draw_row(menu_heading_rows + 1 + k, present ? std::string_view(lines[index]) : "", present && index == position.chosen);
    }
}

// The chosen line after a movement key, kept within the list, and the window
// moved so that it shows it.
void move_choice(KeyCode key, int line_count, MenuPosition& position)
{
    const int page = shown_rows();
    int chosen = position.chosen;
    if (const std::optional<ViewAction> action = action_of(key))
        if (const std::optional<MenuMove> move = menu_move(*action))
            chosen += move->lines + move->pages * page;
    position.chosen = std::clamp(chosen, 0, std::max(line_count - 1, 0));
    if (position.chosen < position.first_shown)
        position.first_shown = position.chosen;
    if (position.chosen >= position.first_shown + page)
        position.first_shown = position.chosen - page + 1;
}

bool is_over_capacity(std::size_t text_bytes, std::size_t line_count)
{
    return text_bytes > menu_list_capacity_bytes || line_count > menu_list_capacity_lines;
}

}  // namespace

MenuListRead load_menu_lines(const char* file_name, std::vector<std::string>& lines)
{
    TextInput input = open_text_input(file_name);
    if (!is_open(input))
        return MenuListRead::unreadable;
    std::array<char, piece_capacity_bytes> piece{};
    std::string line;
    std::size_t text_bytes = 0;
    while (read_text_line(input, piece)) {
        line.append(piece.data());
        text_bytes += std::string_view(piece.data()).size();
        // A zero byte ends a piece's text, so a piece may add nothing at all.
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
        if (is_over_capacity(text_bytes, lines.size()))
            break;
    }
    // A last line without a line feed is a line too.
    if (!line.empty())
        lines.push_back(line);
    return is_over_capacity(text_bytes, lines.size()) ? MenuListRead::too_large : MenuListRead::read;
}

int run_menu(std::string_view title, const std::vector<std::string>& lines)
{
    const int line_count = static_cast<int>(lines.size());
    MenuPosition position;
    console_take_screen();
    put_bytes(menu_start_sequences);
    int result = -1;
    for (;;) {
        const bool fits = console_size().rows >= menu_least_rows && console_size().columns >= 1;
        if (fits)
            draw_menu(title, lines, position);
        else
            draw_row(1, mbatwin_message::window_too_small, false);
        const KeyCode key = console_read_key();
        // The viewer's end keys leave the menu.
        if (action_of(key) == ViewAction::end_of_viewer)
            break;
        // A new size, the way back from a stop, and Ctrl-L: all drawn anew on a
        // cleared screen, the choice kept in the window.
        if (key == key_screen_changed || key == key_redraw) {
            put_bytes(menu_clear_sequence);
            move_choice(key, line_count, position);
            continue;
        }
        if (!fits)
            continue;
        if (key == key_enter && line_count > 0) {
            result = position.chosen;
            break;
        }
        move_choice(key, line_count, position);
    }
    // The menu goes; what the caller writes next starts at the top.
    put_bytes(menu_end_sequences);
    console_release_screen();
    return result;
}
