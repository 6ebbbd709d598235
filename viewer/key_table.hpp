// The viewer's keys, written down once: each row names its key codes, the
// action they carry out, the keys as the documentation names them, what the
// action does in English (docs/design.md's and teskv(1)'s tables) and in the
// viewer's own words (the F1 summary). The key loop dispatches from it, the
// summary is drawn from it, and mbatwin takes its movement keys from it.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "console/fmr/key_codes.hpp"
#include "messages/teskv_messages.hpp"

enum class ViewAction : std::uint8_t {
    line_up,
    line_down,
    columns_left,
    columns_right,
    page_up,
    page_down,
    top,
    end,
    leftmost,
    rightmost,
    shell,
    floppy_transfer,
    end_of_viewer,
    search_forward,
    search_backward,
    search_again,
    search_again_reversed,
    number_digit,
    go_to_line,
    go_to_percentage,
    key_summary,
    follow_screen,
};

// The most codes one row holds.
inline constexpr std::size_t key_row_capacity_codes = 10;

// The codes of one row, as many as it names: no spare entry can match a key.
class KeyCodes {
public:
    constexpr KeyCodes(std::initializer_list<KeyCode> codes) : count_(codes.size())
    {
        // A row with more codes than the capacity does not compile.
        if (codes.size() > key_row_capacity_codes)
            throw "too many codes in one row of the key table";
        std::copy(codes.begin(), codes.end(), codes_.begin());
    }
    constexpr const KeyCode* begin() const { return codes_.data(); }
    constexpr const KeyCode* end() const { return codes_.data() + count_; }
    constexpr bool holds(KeyCode key) const { return std::find(begin(), end(), key) != end(); }

private:
    std::array<KeyCode, key_row_capacity_codes> codes_{};
    std::size_t count_;
};

struct KeyRow {
    KeyCodes codes;
    ViewAction action;
    // The keys as the terminal's user knows them ("E, Up, k"); empty for a code
    // that no key gives, which the summary and the documentation leave out.
    std::string_view names;
    // What the keys do: in English for the documentation, and in the viewer's
    // Shift-JIS for the summary.
    std::string_view help;
    std::string_view summary;
};

// A code matches only with both of its bytes: an extra modifier bit does
// nothing. Beside the keys of the FMR keyboard, those a pager's users know: q,
// Space and b, j and k, < and >, g and G, n and N, a number before g or %.
inline constexpr KeyRow key_table[] = {
    {{letter_key('E'), key_up, letter_key('K')}, ViewAction::line_up, "E, Up, k", "line up",
     teskv_message::summary_line_up},
    {{letter_key('X'), key_down, letter_key('J')}, ViewAction::line_down, "X, Down, j", "line down",
     teskv_message::summary_line_down},
    {{letter_key('S'), key_left}, ViewAction::columns_left, "S, Left", "two columns left",
     teskv_message::summary_columns_left},
    {{letter_key('D'), key_right}, ViewAction::columns_right, "D, Right", "two columns right",
     teskv_message::summary_columns_right},
    {{letter_key('W'), key_page_up, letter_key('B')}, ViewAction::page_up, "W, PageUp, Shift+Up, b", "page up",
     teskv_message::summary_page_up},
    {{letter_key('Z'), key_page_down, key_space}, ViewAction::page_down, "Z, PageDown, Shift+Down, Space",
     "page down", teskv_message::summary_page_down},
    {{letter_key('R'), letter_key('T'), key_home, key_less}, ViewAction::top, "R, T, Home, Ctrl+Up, <", "top",
     teskv_message::summary_top},
    {{letter_key('C'), letter_key('L'), key_end, key_greater, key_capital_g}, ViewAction::end,
     "C, L, End, Ctrl+Down, >, G", "end", teskv_message::summary_end},
    {{digit_key('1'), digit_key('2'), digit_key('3'), digit_key('4'), digit_key('5'), digit_key('6'), digit_key('7'),
      digit_key('8'), digit_key('9'), digit_key('0')},
     ViewAction::number_digit, "0 to 9", "a number for g or %", teskv_message::summary_number_digit},
    {{letter_key('G')}, ViewAction::go_to_line, "g", "the line of that number, or top",
     teskv_message::summary_go_to_line},
    {{key_percent}, ViewAction::go_to_percentage, "%",
     "that percentage of the text, or top",
     teskv_message::summary_go_to_percentage},
    {{key_f4, key_left | key_ctrl}, ViewAction::leftmost, "F4, Ctrl+Left", "leftmost",
     teskv_message::summary_leftmost},
    {{letter_key('F'), key_right | key_ctrl}, ViewAction::rightmost, "F, Ctrl+Right", "rightmost",
     teskv_message::summary_rightmost},
    {{letter_key('H'), key_f3}, ViewAction::shell, "H, F3", "shell", teskv_message::summary_shell},
    {{letter_key('M'), key_f2}, ViewAction::floppy_transfer, "M, F2", "floppy transfer",
     teskv_message::summary_floppy_transfer},
    {{key_slash}, ViewAction::search_forward, "/", "search forward", teskv_message::summary_search_forward},
    {{key_question}, ViewAction::search_backward, "?", "search backward", teskv_message::summary_search_backward},
    {{letter_key('N')}, ViewAction::search_again, "n", "search again, in the same direction",
     teskv_message::summary_search_again},
    {{key_capital_n}, ViewAction::search_again_reversed, "N", "search again, in the other direction",
     teskv_message::summary_search_again_reversed},
    {{key_f1}, ViewAction::key_summary, "F1", "a summary of all keys", teskv_message::summary_key_summary},
    {{key_redraw}, ViewAction::follow_screen, "Ctrl-L", "draw the screen anew", teskv_message::summary_redraw},
    {{key_escape, key_stop, letter_key('Q')}, ViewAction::end_of_viewer, "ESC, Ctrl-C, F10, q", "end",
     teskv_message::summary_end_of_viewer},
    // A new size, or the way back from a stop (the console stops the program
    // on Ctrl-Z itself): everything is drawn anew.
    {{key_screen_changed}, ViewAction::follow_screen, "", "", ""},
};

// The action of key, none for a code in no row.
constexpr std::optional<ViewAction> action_of(KeyCode key)
{
    for (const KeyRow& row : key_table)
        if (row.codes.holds(key))
            return row.action;
    return std::nullopt;
}
