#include <cstring>
#include <new>
#include <span>

#include "messages/teskv_messages.hpp"
#include "platform/text_mode.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_lines.hpp"

TextLines text_lines;
std::array<char, line_buffer_bytes> line_buffer{};

bool load_text(const char* file_name)
{
    TextInput input = open_text_input(file_name);
    if (!is_open(input))
        return false;
    int k = 0;
    for (;;) {
        read_text_line(input, line_buffer);
        // The read that meets the end sets the indicator, so a last piece
        // without a line feed is read but not stored.
        if (text_input_ended(input))
            break;
        const std::size_t n = std::strlen(line_buffer.data());
        char* block = new (std::nothrow) char[n + 2]();
        if (block == nullptr) {
            locate(2, 15);
            put_text(teskv_message::memory_short);
            break;
        }
        text_lines.lines[static_cast<std::size_t>(k)].reset(block);
        if (n > text_lines.longest_line)
            text_lines.longest_line = static_cast<std::uint16_t>(n);
        std::memcpy(block, line_buffer.data(), n + 1);
        ++k;
        if (k > text_lines.last_line)
            break;
    }
    text_lines.last_line = static_cast<std::int16_t>(k - 1);
    return true;
}

void free_text()
{
    for (int slot = text_lines.last_line; slot >= 0; --slot)
        text_lines.lines[static_cast<std::size_t>(slot)].reset();
}

const char* stored_line(int slot)
{
    if (slot < 0 || slot >= line_slot_count || !text_lines.lines[static_cast<std::size_t>(slot)])
        return "";
    return text_lines.lines[static_cast<std::size_t>(slot)].get();
}
