// The viewer's loaded text: one heap block per stored line.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// The most lines a text holds, in slots.
inline constexpr int line_slot_count = 601;
// The line buffer, in bytes: a piece of at most 253 bytes and its zero byte.
inline constexpr std::size_t line_buffer_bytes = 254;

struct TextLines {
    // A stored line: its bytes, its line feed when it had one, a zero byte.
    std::array<std::unique_ptr<char[]>, line_slot_count> lines;
    // While loading, the highest slot that may be filled; then the last stored
    // line's slot, -1 when none was stored.
    std::int16_t last_line = line_slot_count - 1;
    std::uint16_t longest_line = 0;  // in bytes, its line feed included
};

extern TextLines text_lines;
// First the reading buffer of load_text, then the destination of clip_line.
extern std::array<char, line_buffer_bytes> line_buffer;

// Reads the whole file, line by line, into text_lines. False only when the file
// cannot be opened; a text cut short by the line limit or the memory is loaded.
bool load_text(const char* file_name);
// Frees every stored line, the last slot first.
void free_text();
// The stored line in slot (an empty text for an empty slot or one out of range).
const char* stored_line(int slot);
