/*
 * Copying and appending check the whole length before they write, so a text is never cut short;
 * appending finds where to start through text_of.
 */
#include "text/bounded_text.hpp"

#include <algorithm>
#include <cstring>

bool copy_text(std::span<char> destination, std::string_view text)
{
    if (destination.empty())
        return false;
    if (text.size() >= destination.size()) {
        destination[0] = '\0';
        return false;
    }
    std::copy(text.begin(), text.end(), destination.begin());
    destination[text.size()] = '\0';
    return true;
}

bool append_text(std::span<char> destination, std::string_view text)
{
    const std::string_view held = text_of(destination);
    // A buffer without a zero byte counts as full and refuses even an empty text; 8 bytes holding
    // "abc" take four more, not five.
    if (held.size() + text.size() >= destination.size())
        return false;
    std::copy(text.begin(), text.end(), destination.begin() + held.size());
    destination[held.size() + text.size()] = '\0';
    return true;
}

std::string_view text_of(std::span<const char> buffer)
{
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    return {buffer.data(), static_cast<std::size_t>(end - buffer.begin())};
}
