#include <cstring>
#include <new>
#include <span>

#include "platform/text_mode.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_lines.hpp"

TextLines text_lines;
std::array<char, line_buffer_bytes> line_buffer{};

namespace {

// 最後まで読めなかったよ～ん
constexpr const char* memory_short_text =
    "\x8d\xc5\x8c\xe3\x82\xdc\x82\xc5\x93\xc7\x82\xdf\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x82\xe6\x81`\x82\xf1";

}  // namespace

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
            put_text(memory_short_text);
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
