// Text typed on a terminal whose locale is UTF-8, as Shift-JIS (encoded as CP932).
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

// The Shift-JIS bytes of one character and how many there are: 0 when the
// character has no Shift-JIS form.
struct SjisCharacter {
    std::array<char, 2> bytes{};
    std::size_t length = 0;
};

// The Shift-JIS form of one UTF-8 character (all of character).
SjisCharacter sjis_of_utf8(std::string_view character);
