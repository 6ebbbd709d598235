// The keys of the FMR keyboard by name. A KeyCode holds the key number in its
// high byte and the modifier bits in its low byte.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

using KeyCode = std::uint16_t;

// Modifier bits of the low byte.
inline constexpr KeyCode key_ctrl = 0x04;
inline constexpr KeyCode key_shift = 0x10;
inline constexpr KeyCode key_alt = 0x20;
// Bits 0 and 1 are always clear in a key that is read.
inline constexpr KeyCode key_read_mask = 0xFFFC;

// The code of key number, without modifiers.
constexpr KeyCode key_number(std::uint8_t number)
{
    return static_cast<KeyCode>(number << 8);
}

// The key numbers of the letters A to Z: the keyboard's rows Q W E R T Y U I O P
// from 0x11, A S D F G H J K L from 0x1E, and Z X C V B N M from 0x2A.
inline constexpr std::array<std::uint8_t, 26> letter_key_numbers{
    0x1E, 0x2E, 0x2C, 0x20, 0x13, 0x21, 0x22, 0x23, 0x18, 0x24, 0x25, 0x26, 0x30,  // A-M
    0x2F, 0x19, 0x1A, 0x11, 0x14, 0x1F, 0x15, 0x17, 0x2D, 0x12, 0x2B, 0x16, 0x2A,  // N-Z
};

// The code of a letter key (a letter of either case), without modifiers.
constexpr KeyCode letter_key(char letter)
{
    return key_number(letter_key_numbers[static_cast<std::size_t>((letter | 0x20) - 'a')]);
}

// The capital letters that keep the Shift bit, N and G, as a pager's users
// know them apart from n and g; every other letter counts in either case.
constexpr KeyCode capital_letter_key(char letter)
{
    return letter_key(letter) | key_shift;
}
inline constexpr KeyCode key_capital_n = capital_letter_key('N');
inline constexpr KeyCode key_capital_g = capital_letter_key('G');

// The code of a digit key, 1 to 9 and 0 on the keyboard's top row from 0x02.
constexpr KeyCode digit_key(char digit)
{
    return key_number(static_cast<std::uint8_t>(digit == '0' ? 0x0B : 0x01 + (digit - '0')));
}
// % is Shift with the 5 key.
inline constexpr KeyCode key_percent = digit_key('5') | key_shift;

inline constexpr KeyCode key_escape = key_number(0x01);
inline constexpr KeyCode key_backspace = key_number(0x0F);
inline constexpr KeyCode key_tab = key_number(0x10);
inline constexpr KeyCode key_enter = key_number(0x1D);
inline constexpr KeyCode key_up = key_number(0x4D);
inline constexpr KeyCode key_left = key_number(0x4F);
inline constexpr KeyCode key_down = key_number(0x50);
inline constexpr KeyCode key_right = key_number(0x51);
// The key numbers 0x62, 0x66 and 0xE0, which the terminal's F2, F3 and F4 give.
inline constexpr KeyCode key_f2 = key_number(0x62);
inline constexpr KeyCode key_f3 = key_number(0x66);
inline constexpr KeyCode key_f4 = key_number(0xE0);
// Key number 0x73: Ctrl-C and F10 give it, and so does a terminal that has gone.
inline constexpr KeyCode key_stop = key_number(0x73);
// The arrows with a modifier, as the terminal's page and jump keys give them.
inline constexpr KeyCode key_page_up = key_up | key_shift;
inline constexpr KeyCode key_page_down = key_down | key_shift;
inline constexpr KeyCode key_home = key_up | key_ctrl;
inline constexpr KeyCode key_end = key_down | key_ctrl;
// The keys of a pager's users, with the key numbers of the keyboard's space
// bar, its fourth row (, . / with < > ? on Shift) and PF1.
inline constexpr KeyCode key_space = key_number(0x35);
inline constexpr KeyCode key_slash = key_number(0x33);
inline constexpr KeyCode key_question = key_slash | key_shift;
inline constexpr KeyCode key_less = key_number(0x31) | key_shift;
inline constexpr KeyCode key_greater = key_number(0x32) | key_shift;
inline constexpr KeyCode key_f1 = key_number(0x5D);
// A key that has no place in any key table.
inline constexpr KeyCode key_unmapped = 0x0000;
// Ctrl-Z stops the program; Ctrl-L asks for the screen drawn anew.
inline constexpr KeyCode key_suspend = letter_key('Z') | key_ctrl;
inline constexpr KeyCode key_redraw = letter_key('L') | key_ctrl;
// No key: the screen changed under the program (a new size, or back from a
// stop), which draws it anew. Key number 0xFE is no key of the keyboard.
inline constexpr KeyCode key_screen_changed = key_number(0xFE);

// The longest character a key types, in bytes.
inline constexpr std::size_t typed_text_capacity_bytes = 4;

// A key as it was typed: its code, and the character it types in the
// terminal's encoding (none for a control byte or a sequence).
struct TypedKey {
    KeyCode code = key_unmapped;
    std::array<char, typed_text_capacity_bytes> text{};
    std::size_t text_length = 0;
};
