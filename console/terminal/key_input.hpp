// Keys from the terminal as the FMR keyboard gives them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/fmr/key_codes.hpp"

struct DecodedKey {
    KeyCode code = key_unmapped;
    std::size_t length = 0;  // bytes taken; 0 when more bytes may still complete the key
};

// Decodes the key at the front of bytes (not empty). With more_may_come, a
// prefix of a longer sequence gives length 0; without it, it is decided now.
DecodedKey decode_key(std::span<const std::uint8_t> bytes, bool more_may_come);

// Waits for one key on the terminal (raw input must be set); key_screen_changed
// when the terminal's size changed, a stop was asked for or the program was
// continued (the console takes those events). Here and below, a terminal that
// has gone ends the program as its hang-up does.
KeyCode wait_for_key();
// The same, with the character it types.
TypedKey wait_for_typed_key();
// True when a key (or the start of one) is waiting: then wait_for_key answers
// at once. Raw input must be set.
bool terminal_key_waiting();
// Reads and drops every key already waiting, whole, without waiting for new ones.
void drop_waiting_keys();
// Waits at most timeout_ms for the terminal's answer to a cursor-position
// request (ESC [ 6 n, already written) and gives its column; 0 when none came
// in time, and then the answer is dropped whenever it comes, never read as a
// key. Keys typed meanwhile stay waiting.
int await_cursor_column(int timeout_ms);
// The column of the answer to a cursor-position request if it has come
// already, without waiting; 0 while it has not (it may still come).
int arrived_cursor_column();
