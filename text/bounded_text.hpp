// Zero-ended text in fixed buffers: every copy is bounded by its destination.
#pragma once
#include <span>
#include <string_view>

// Copies text and a zero byte into destination. False, with destination left an
// empty text, when text and its terminator do not fit.
bool copy_text(std::span<char> destination, std::string_view text);
// Appends text to the zero-ended text in destination; false (destination
// unchanged) when the result and its terminator do not fit.
bool append_text(std::span<char> destination, std::string_view text);
// The zero-ended text held in buffer (all of it when there is no zero byte).
std::string_view text_of(std::span<const char> buffer);
