#include "text/utf8_of_sjis.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/cp932_utf8_table.hpp"
#include "text/sjis_characters.hpp"

namespace {

constexpr std::uint8_t geta_lead = 0x81;
constexpr std::uint8_t geta_trail = 0xAC;

// What an entry of the table says, beside its UTF-8 bytes.
constexpr std::uint32_t utf8_count(std::uint32_t entry)
{
    return entry >> 24 & 0x3;
}
constexpr std::uint32_t bytes_taken(std::uint32_t entry)
{
    return entry >> 26 & 0x3;
}
constexpr std::uint32_t geta_marked(std::uint32_t entry)
{
    return entry >> 28 & 0x1;
}

static_assert(std::endian::native == std::endian::little, "the table entries hold their first byte lowest");

// A byte below 0x80 is ASCII in CP932 and stands for itself in UTF-8, whatever
// follows it: a run of them is copied as it stands.
static_assert([] {
    for (std::uint32_t byte = 0; byte < 0x80; ++byte)
        for (std::uint32_t next = 0; next < 0x100; ++next) {
            const std::uint32_t entry = cp932_utf8_by_two_bytes[byte << 8 | next];
            if ((entry & 0xFF) != byte || utf8_count(entry) != 1 || bytes_taken(entry) != 1 || geta_marked(entry) != 0)
                return false;
        }
    return true;
}());

constexpr std::uint64_t top_bits = 0x8080808080808080;
// False only where the bytes 81 AC stand nowhere in sjis: sixteen places looked
// at a step with the processor's 16-byte vectors (SSE2, which every x86-64 has),
// for text where 81 is common (it leads the punctuation); elsewhere a search.
bool may_hold_geta_bytes(std::string_view sjis)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i leads = _mm_set1_epi8(static_cast<char>(geta_lead));
    const __m128i trails = _mm_set1_epi8(static_cast<char>(geta_trail));
    for (; at + 17 <= sjis.size(); at += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sjis.data() + at));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sjis.data() + at + 1));
        if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, leads), _mm_cmpeq_epi8(second, trails))) != 0)
            return true;
    }
#endif
    return sjis.substr(at).find("\x81\xAC") != std::string_view::npos;
}

}  // namespace

Utf8Written utf8_of_sjis_into(std::string_view sjis, char* out)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sjis.data());
    const std::size_t size = sjis.size();
    std::size_t written = 0;
    std::size_t marks = 0;
    std::size_t at = 0;
    // Each step looks up the next two bytes and writes all four bytes of the
    // entry (the slack takes what is not the character's), without a branch.
    const auto step = [&](std::uint32_t entry) {
        std::memcpy(out + written, &entry, sizeof entry);
        written += utf8_count(entry);
        at += bytes_taken(entry);
        marks += geta_marked(entry);
    };
    const auto entry_at = [&](std::size_t k) { return cp932_utf8_by_two_bytes[std::size_t{bytes[k]} << 8 | bytes[k + 1]]; };
    // Eight ASCII bytes in a row are copied at once. Else four entries are
    // looked up at once, each as if the ones before it took two bytes: where all
    // four did and each is a character of three UTF-8 bytes (kanji, kana, ruled
    // lines and 〓 are), they are written at fixed places and the text moves on
    // by eight bytes, steps that do not wait for the lookups, so that those of a
    // run of such characters overlap. Where the first took one byte (a half-width
    // katakana), the three after it are looked up as one byte each, and used
    // when each took one. Else the first is written alone.
    constexpr std::uint32_t kanji_like = (3U | 2U << 2) << 24;  // three bytes out, two taken
    while (at + 7 < size) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, bytes + at, sizeof eight);
        if ((eight & top_bits) == 0) {
            std::memcpy(out + written, &eight, sizeof eight);
            written += sizeof eight;
            at += sizeof eight;
            continue;
        }
        const std::uint32_t first = entry_at(at);
        const std::uint32_t second = entry_at(at + 2);
        const std::uint32_t third = entry_at(at + 4);
        const std::uint32_t fourth = entry_at(at + 6);
        if ((first & second & third & fourth & kanji_like) == kanji_like) {
            marks += geta_marked(first) + geta_marked(second) + geta_marked(third) + geta_marked(fourth);
            std::memcpy(out + written, &first, sizeof first);
            std::memcpy(out + written + 3, &second, sizeof second);
            std::memcpy(out + written + 6, &third, sizeof third);
            std::memcpy(out + written + 9, &fourth, sizeof fourth);
            written += 12;
            at += 8;
        } else if (bytes_taken(first) == 1) {
            const std::uint32_t next = entry_at(at + 1);
            const std::uint32_t after = entry_at(at + 2);
            const std::uint32_t last = entry_at(at + 3);
            step(first);
            if (bytes_taken(next & after & last) == 1) {  // the two bits of each agree only when all took one
                step(next);
                step(after);
                step(last);
            }
        } else {
            step(first);
        }
    }
    while (at + 1 < size)
        step(entry_at(at));
    // The last byte alone: as if a byte that trails nothing followed it.
    if (at < size)
        step(cp932_utf8_by_two_bytes[std::size_t{bytes[at]} << 8]);
    return {written, marks};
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
    // Most text holds no bytes 81 AC at all: only text that may is stepped
    // through, to tell a 〓 from a character's second byte 81 before an AC.
    if (!may_hold_geta_bytes(sjis))
        return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sjis.data());
    std::size_t marks = 0;
    for (std::size_t at = 0; at < sjis.size();) {
        const bool pair = at + 1 < sjis.size() && is_sjis_lead(bytes[at]) && is_sjis_trail(bytes[at + 1]);
        marks += pair && bytes[at] == geta_lead && bytes[at + 1] == geta_trail ? 1 : 0;
        at += pair ? 2 : 1;
    }
    return marks;
}

// Never inlined: the line conversion calls it only for a line with a 〓, and
// inlined there it would take registers from the loop over the cells.
[[gnu::noinline]] std::size_t geta_marks_in_utf8(std::string_view utf8)
{
    // In UTF-8 no character's bytes hold E3 80 93 but 〓's own: the places where
    // the three stand in a row are counted, sixteen places a step with the
    // processor's 16-byte vectors (SSE2, which every x86-64 has). Each place
    // found adds one to its byte of a tally, summed at the end (or before a
    // byte could pass 255): no count of bits, which x86-64 lacks as one step.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t marks = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    constexpr std::size_t window_bytes = 16 + 2;  // sixteen places and the two bytes after the last
    if (size >= window_bytes) {
        const auto found_at = [bytes](std::size_t from) {
            const auto load = [bytes](std::size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k)); };
            return _mm_and_si128(_mm_cmpeq_epi8(load(from), _mm_set1_epi8(static_cast<char>(0xE3))),
                                 _mm_and_si128(_mm_cmpeq_epi8(load(from + 1), _mm_set1_epi8(static_cast<char>(0x80))),
                                               _mm_cmpeq_epi8(load(from + 2), _mm_set1_epi8(static_cast<char>(0x93)))));
        };
        const auto sum = [](__m128i tally) {
            const __m128i halves = _mm_sad_epu8(tally, _mm_setzero_si128());
            return static_cast<std::size_t>(_mm_cvtsi128_si32(halves) + _mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
        };
        __m128i tally = _mm_setzero_si128();
        std::size_t steps = 0;
        for (; at + window_bytes <= size; at += 16) {
            tally = _mm_sub_epi8(tally, found_at(at));  // a place found is -1
            if (++steps == 255) {
                marks += sum(tally);
                tally = _mm_setzero_si128();
                steps = 0;
            }
        }
        // The last places, fewer than sixteen, in the window that ends with the
        // text, those looked at already left out.
        const std::size_t last = size - window_bytes;
        const __m128i place = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i new_place = _mm_cmpgt_epi8(place, _mm_set1_epi8(static_cast<char>(at - last - 1)));
        tally = _mm_sub_epi8(tally, _mm_and_si128(found_at(last), new_place));
        return marks + sum(tally);
    }
#endif
    for (; at + 3 <= size; ++at)
        marks += bytes[at] == 0xE3 && bytes[at + 1] == 0x80 && bytes[at + 2] == 0x93 ? 1 : 0;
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
