#include "platform/utf8_to_sjis.hpp"

#include <algorithm>

#include "platform/owned_handles.hpp"

namespace {

// The longest UTF-8 character, in bytes.
constexpr std::size_t utf8_character_capacity_bytes = 4;

// Opened at the first use, closed when the program ends.
const OwnedIconv& cp932_encoder()
{
    static const OwnedIconv encoder("CP932", "UTF-8");
    return encoder;
}

}  // namespace

SjisCharacter sjis_of_utf8(std::string_view character)
{
    SjisCharacter sjis;
    const OwnedIconv& encoder = cp932_encoder();
    if (!encoder || character.empty() || character.size() > utf8_character_capacity_bytes)
        return sjis;
    std::array<char, utf8_character_capacity_bytes> in_bytes{};
    std::copy(character.begin(), character.end(), in_bytes.begin());
    char* in = in_bytes.data();
    char* result = sjis.bytes.data();
    std::size_t in_left = character.size();
    std::size_t out_left = sjis.bytes.size();
    iconv(encoder.get(), nullptr, nullptr, nullptr, nullptr);
    // A character iconv cannot map, or more than one, gives none.
    if (iconv(encoder.get(), &in, &in_left, &result, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
        return SjisCharacter{};
    sjis.length = static_cast<std::size_t>(result - sjis.bytes.data());
    return sjis;
}
