// Keys from the terminal as the FMR keyboard gives them: a KeyCode holds the key
// number in its high byte and the modifier bits in its low byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

using KeyCode = std::uint16_t;

// Modifier bits of the low byte.
inline constexpr KeyCode key_ctrl = 0x04;
inline constexpr KeyCode key_shift = 0x10;
inline constexpr KeyCode key_alt = 0x20;

// Codes that the stand-ins for the outside commands look at as well.
inline constexpr KeyCode key_escape = 0x0100;
inline constexpr KeyCode key_enter = 0x1D00;
inline constexpr KeyCode key_up = 0x4D00;
inline constexpr KeyCode key_down = 0x5000;
inline constexpr KeyCode key_page_up = 0x4D10;
inline constexpr KeyCode key_page_down = 0x5010;
inline constexpr KeyCode key_home = 0x4D04;
inline constexpr KeyCode key_end = 0x5004;
inline constexpr KeyCode key_stop = 0x7300;  // Ctrl-C, F10; also a terminal that has gone
// A key that has no place in any key table.
inline constexpr KeyCode key_unmapped = 0x0000;

struct DecodedKey {
    KeyCode code = key_unmapped;
    std::size_t length = 0;  // bytes taken; 0 when more bytes may still complete the key
};

// Decodes the key at the front of bytes (not empty). With more_may_come, a
// prefix of a longer sequence gives length 0; without it, it is decided now.
DecodedKey decode_key(std::span<const std::uint8_t> bytes, bool more_may_come);

// Waits for one key on the terminal (raw input must be set).
KeyCode wait_for_key();
// True when a key (or the start of one) is waiting, or the terminal has gone:
// then wait_for_key answers at once. Raw input must be set.
bool terminal_key_waiting();
// Reads and drops every key already waiting, whole, without waiting for new ones.
void drop_waiting_keys();
