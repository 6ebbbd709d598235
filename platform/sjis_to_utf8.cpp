#include "platform/sjis_to_utf8.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/owned_handles.hpp"
#include "text/sjis_characters.hpp"

namespace {

constexpr std::string_view geta_mark_utf8 = "\xE3\x80\x93";  // 〓

// Opened at the first use, closed when the program ends.
const OwnedIconv& cp932_decoder()
{
    static const OwnedIconv decoder("UTF-8", "CP932");
    return decoder;
}

}  // namespace

bool append_utf8_of_sjis(std::string_view character, std::string& out)
{
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1 && first < 0x80) {
        out.push_back(character[0]);
        return true;
    }
    const OwnedIconv& decoder = cp932_decoder();
    if (!decoder)
        return false;
    std::array<char, 2> in_bytes{};
    std::array<char, 8> out_bytes{};
    std::memcpy(in_bytes.data(), character.data(), std::min(character.size(), in_bytes.size()));
    char* in = in_bytes.data();
    char* result = out_bytes.data();
    std::size_t in_left = std::min(character.size(), in_bytes.size());
    std::size_t out_left = out_bytes.size();
    iconv(decoder.get(), nullptr, nullptr, nullptr, nullptr);
    if (iconv(decoder.get(), &in, &in_left, &result, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
        return false;
    out.append(out_bytes.data(), static_cast<std::size_t>(result - out_bytes.data()));
    return true;
}

std::string sjis_text_to_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t at = 0;
    while (at < text.size()) {
        // A lead byte pairs only with a byte that can trail it, so a stray lead
        // never swallows the line feed or the letter behind it.
        const std::string_view character = text.substr(at, sjis_step(text, at, SjisTrail::valid_only) - at);
        if (!append_utf8_of_sjis(character, out))
            out.append(geta_mark_utf8);
        at += character.size();
    }
    return out;
}
