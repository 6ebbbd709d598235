#include "text/utf8_of_sjis.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "text/cp932_utf8_table.hpp"
#include "text/sjis_characters.hpp"

namespace {

constexpr std::uint32_t geta_mark_entry = 0x03'93'80'E3;  // 〓: E3 80 93
constexpr std::uint8_t geta_lead = 0x81;
constexpr std::uint8_t geta_trail = 0xAC;

constexpr std::size_t entry_bytes(std::uint32_t entry)
{
    return entry >> 24;
}

// Writes the entry's bytes (all four, the count among them: the caller's slack
// takes the rest) and returns how many belong to it.
std::size_t put_entry(std::uint32_t entry, char* out)
{
    std::memcpy(out, &entry, sizeof entry);
    return entry_bytes(entry);
}

std::uint32_t double_entry(std::uint8_t lead, std::uint8_t trail)
{
    return cp932_double_utf8[std::size_t{lead - 0x80U} * 256 + trail];
}

static_assert(std::endian::native == std::endian::little, "the table entries hold their first byte lowest");

}  // namespace

Utf8Written utf8_of_sjis_into(std::string_view sjis, char* out)
{
    Utf8Written written;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sjis.data());
    const std::size_t size = sjis.size();
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t first = bytes[at];
        if (first < 0x80) {
            out[written.bytes++] = static_cast<char>(first);
            ++at;
            continue;
        }
        std::uint32_t entry = 0;
        if (is_sjis_lead(first) && at + 1 < size && is_sjis_trail(bytes[at + 1])) {
            entry = double_entry(first, bytes[at + 1]);
            if (first == geta_lead && bytes[at + 1] == geta_trail)
                ++written.geta_marks;
            at += 2;
        } else {
            entry = cp932_single_utf8[first];
            ++at;
        }
        if (entry_bytes(entry) == 0) {
            entry = geta_mark_entry;
            ++written.geta_marks;
        }
        written.bytes += put_entry(entry, out + written.bytes);
    }
    return written;
}

Utf8Written append_utf8_of_sjis_text(std::string_view sjis, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + utf8_bytes_a_sjis_byte * sjis.size() + utf8_write_slack_bytes);
    const Utf8Written written = utf8_of_sjis_into(sjis, out.data() + start);
    out.resize(start + written.bytes);
    return written;
}

std::size_t geta_marks_in_sjis(std::string_view sjis)
{
    std::size_t marks = 0;
    for (std::size_t at = 0; at < sjis.size(); at = sjis_step(sjis, at, SjisTrail::valid_only))
        if (static_cast<std::uint8_t>(sjis[at]) == geta_lead && at + 1 < sjis.size() &&
            static_cast<std::uint8_t>(sjis[at + 1]) == geta_trail)
            ++marks;
    return marks;
}

bool is_valid_utf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t first = bytes[at];
        if (first < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code_point = 0;
        std::uint32_t least = 0;
        if (first >= 0xC2 && first <= 0xDF) {
            length = 2, code_point = first & 0x1F, least = 0x80;
        } else if (first >= 0xE0 && first <= 0xEF) {
            length = 3, code_point = first & 0x0F, least = 0x800;
        } else if (first >= 0xF0 && first <= 0xF4) {
            length = 4, code_point = first & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (size - at < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[at + k] & 0xC0) != 0x80)
                return false;
            code_point = code_point << 6 | (bytes[at + k] & 0x3F);
        }
        if (code_point < least || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

Utf8Written append_utf8_of_name(std::string_view name, std::string& out)
{
    if (!is_valid_utf8(name))
        return append_utf8_of_sjis_text(name, out);
    out.append(name);
    return {name.size(), 0};
}
