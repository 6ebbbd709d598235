#include "converter/line_conversion.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/external_chars.hpp"
#include "converter/run_settings.hpp"
#include "text/kanji_codes.hpp"
#include "text/utf8_of_sjis.hpp"

namespace {

constexpr std::size_t line_cell_capacity = 255;

constexpr std::uint16_t geta_mark_jis = 0x222E;  // 〓
constexpr std::uint16_t full_width_space_jis = 0x2121;
constexpr std::uint16_t first_blank_external_jis = 0x2F20;
constexpr std::uint16_t last_blank_external_jis = 0x2F29;
constexpr std::uint8_t half_width_space = 0x20;
constexpr std::uint8_t geta_kana_form = 0xFF;
constexpr std::uint8_t external_first_row = 0x28;
constexpr std::uint8_t external_first_cell = 0x20;

// Attributes that mark a cell whose first byte carries an extra 0x80.
constexpr std::array<std::uint8_t, 5> shift_attributes{0x08, 0x0C, 0x20, 0x80, 0xA0};

constexpr bool is_shift_attribute(int attribute)
{
    return std::find(shift_attributes.begin(), shift_attributes.end(), attribute) != shift_attributes.end();
}

// A shifted cell whose first byte has no extra 0x80 has an invalid first byte.
// It reads as 0x10, which does what an invalid byte does: in a half-width pair
// it gives a space, in a full-width cell it is a row without characters, so the
// geta mark.
constexpr std::uint8_t invalid_first_byte = 0x10;

// The first byte of a shifted cell as the conversion reads it.
constexpr std::uint8_t shifted_first_byte(std::uint8_t byte)
{
    return byte >= 0x80 ? static_cast<std::uint8_t>(byte - 0x80) : invalid_first_byte;
}

enum class Mark : std::uint8_t { none, voiced, semi_voiced };

constexpr std::uint8_t mark_byte(Mark mark)
{
    return mark == Mark::voiced ? 0xDE : 0xDF;  // ﾞ, ﾟ
}

struct HalfWidth {
    std::uint8_t byte = 0;
    Mark mark = Mark::none;
};

// One line of a half-width form table: the bytes first to last become byte +
// offset, or the fixed value when there is one.
struct FormRange {
    std::uint8_t first;
    std::uint8_t last;
    int offset;
    int fixed;
    Mark mark;
};

constexpr FormRange shifted(std::uint8_t first, std::uint8_t last, int offset, Mark mark = Mark::none)
{
    return {first, last, offset, -1, mark};
}
constexpr FormRange unchanged(std::uint8_t first, std::uint8_t last)
{
    return shifted(first, last, 0);
}
constexpr FormRange becomes(std::uint8_t first, std::uint8_t last, std::uint8_t value)
{
    return {first, last, 0, value, Mark::none};
}

// Both bytes of a half-width pair whose first byte is 0x80 or above, unshifted.
constexpr std::array<FormRange, 9> kana_form_ranges{{
    shifted(0x80, 0x9F, +0x20),                    // half-width katakana
    shifted(0xA0, 0xBF, -0x80),                    // space, punctuation, digits
    unchanged(0xC0, 0xDE),                         // half-width katakana
    becomes(0xDF, 0xDF, 0x20),                     // space
    unchanged(0xE0, 0xE5),
    shifted(0xE6, 0xF4, -0x30, Mark::voiced),      // ｶﾞ to ﾄﾞ
    shifted(0xF5, 0xF9, -0x2B, Mark::semi_voiced), // ﾊﾟ to ﾎﾟ
    shifted(0xFA, 0xFE, -0x30, Mark::voiced),      // ﾊﾞ to ﾎﾞ
    unchanged(0xFF, 0xFF),                         // as the first byte: the geta mark
}};

// The first byte below 0x80, or the second byte minus 0x80.
constexpr std::array<FormRange, 8> plain_form_ranges{{
    unchanged(0x00, 0x00),
    shifted(0x01, 0x0F, +0x2F),  // digits 0-9, then : ; < = >
    becomes(0x10, 0x10, 0x20),
    shifted(0x11, 0x1F, +0x1F),  // digits 0-9, then : ; < = >
    unchanged(0x20, 0x5E),
    becomes(0x5F, 0x5F, 0x20),
    unchanged(0x60, 0x7D),
    becomes(0x7E, 0x7F, 0x20),
}};

template <std::size_t range_count>
constexpr std::array<HalfWidth, 256> form_table(const std::array<FormRange, range_count>& ranges)
{
    std::array<HalfWidth, 256> table{};
    for (const FormRange& range : ranges)
        for (int byte = range.first; byte <= range.last; ++byte)
            table[byte] = {static_cast<std::uint8_t>(range.fixed >= 0 ? range.fixed : byte + range.offset), range.mark};
    return table;
}

constexpr std::array<HalfWidth, 256> kana_form = form_table(kana_form_ranges);
constexpr std::array<HalfWidth, 256> plain_form = form_table(plain_form_ranges);

// What a full-width cell's row (top bit cleared) stands for.
enum class RowKind : std::uint8_t { geta, jis, external, ruled_line };

struct RowRange {
    std::uint8_t first;
    std::uint8_t last;
    RowKind kind;
};

constexpr std::array<RowRange, 6> row_ranges{{
    {0x00, 0x20, RowKind::geta},
    {0x21, 0x27, RowKind::jis},
    {0x28, 0x2F, RowKind::external},
    {0x30, 0x74, RowKind::jis},
    {0x75, 0x7E, RowKind::geta},
    {0x7F, 0x7F, RowKind::ruled_line},
}};

// Row 0x7F: the ruled-line character for the cell byte.
struct RuledLineRange {
    std::uint8_t first;
    std::uint8_t last;
    std::uint16_t jis;
};

constexpr std::array<RuledLineRange, 6> ruled_line_ranges{{
    {0x21, 0x79, 0x2822},  // │
    {0x7A, 0x7A, 0x2821},  // ─
    {0x7B, 0x7B, 0x2823},  // ┌
    {0x7C, 0x7C, 0x2824},  // ┐
    {0x7D, 0x7D, 0x2826},  // └
    {0x7E, 0x7E, 0x2825},  // ┘
}};

constexpr std::array<RowKind, 128> row_kinds = [] {
    std::array<RowKind, 128> table{};
    for (const RowRange& range : row_ranges)
        for (int row = range.first; row <= range.last; ++row)
            table[row] = range.kind;
    return table;
}();

constexpr std::array<std::uint16_t, 128> ruled_lines = [] {
    std::array<std::uint16_t, 128> table{};
    for (const RuledLineRange& range : ruled_line_ranges)
        for (int cell = range.first; cell <= range.last; ++cell)
            table[cell] = range.jis;
    return table;
}();

constexpr bool is_blank_jis(std::uint16_t jis)
{
    return jis == full_width_space_jis || (jis >= first_blank_external_jis && jis <= last_blank_external_jis);
}

// The JIS code of a full-width cell of a row that is not external: a cell byte
// of 0x20 or below or of 0x7F, and the rows without characters, give the geta mark.
constexpr std::uint16_t full_width_jis(std::uint8_t row, std::uint8_t c2)
{
    if (c2 <= 0x20 || c2 == 0x7F)
        return geta_mark_jis;
    switch (row_kinds[row]) {
    case RowKind::jis:
        return static_cast<std::uint16_t>((row << 8) | c2);
    case RowKind::ruled_line:
        return ruled_lines[c2];
    default:
        return geta_mark_jis;
    }
}

constexpr bool is_external_cell(std::uint8_t c1, std::uint8_t c2)
{
    return c2 < 0x80 && row_kinds[c1 & 0x7F] == RowKind::external && c2 > 0x20 && c2 != 0x7F;
}

// What one cell writes: up to four bytes, the first one lowest, their count,
// and flags. The flags stand in the top bits, where the cell table has them too.
struct CellText {
    std::uint32_t bytes = 0;
    std::uint32_t count = 0;
    std::uint32_t flags = 0;
};

constexpr std::uint32_t significant_flag = 1U << 24;
constexpr std::uint32_t zero_byte_flag = 1U << 25;  // the line ends at the cell's zero byte
constexpr std::uint32_t line_feed_flag = 1U << 26;
constexpr std::uint32_t marked_flag = 1U << 27;     // a voiced or semi-voiced mark byte follows a kana
constexpr std::uint32_t run_time_flag = 1U << 28;   // cell table only: converted while the line is

constexpr CellText with_byte(CellText text, std::uint8_t byte)
{
    text.bytes |= std::uint32_t{byte} << (8 * text.count);
    ++text.count;
    if (byte == 0)
        text.flags |= zero_byte_flag;
    if (byte == '\n')
        text.flags |= line_feed_flag;
    return text;
}

constexpr CellText significant_if(CellText text, bool significant)
{
    if (significant)
        text.flags |= significant_flag;
    return text;
}

constexpr CellText with_half_width(CellText text, HalfWidth half, bool write_marks)
{
    text = with_byte(text, half.byte);
    if (half.mark == Mark::none)
        return text;
    text.flags |= marked_flag;
    return write_marks ? with_byte(text, mark_byte(half.mark)) : text;
}

constexpr CellText jis_text(std::uint16_t jis)
{
    const std::uint16_t sjis = jis_to_sjis(jis);
    const CellText text = with_byte(with_byte({}, static_cast<std::uint8_t>(sjis >> 8)), static_cast<std::uint8_t>(sjis & 0xFF));
    return significant_if(text, !is_blank_jis(jis));
}

// A pair of two blanks or of two zero bytes is not significant.
constexpr bool is_blank_pair(std::uint8_t first, std::uint8_t second)
{
    return (first == half_width_space && second == half_width_space) || (first == 0 && second == 0);
}

// Two bytes written as they stand.
constexpr CellText raw_pair_text(std::uint8_t first, std::uint8_t second)
{
    return significant_if(with_byte(with_byte({}, first), second), !is_blank_pair(first, second));
}

// The first byte as read (shift applied).
constexpr CellText half_width_pair_text(std::uint8_t c1, std::uint8_t c2, bool write_marks)
{
    HalfWidth first;
    HalfWidth second;
    if (c1 >= 0x80) {
        first = kana_form[c1];
        second = kana_form[c2];
        if (first.byte == geta_kana_form)
            return jis_text(geta_mark_jis);
    } else {
        first = plain_form[c1];
        second = plain_form[c2 - 0x80];
    }
    const CellText text = with_half_width(with_half_width({}, first, write_marks), second, write_marks);
    return significant_if(text, !is_blank_pair(first.byte, second.byte));
}

// Every cell but an external character; the first byte as read (shift applied).
constexpr CellText cell_text(std::uint8_t c1, std::uint8_t c2, bool write_marks)
{
    if (c2 >= 0x80)
        return half_width_pair_text(c1, c2, write_marks);
    return jis_text(full_width_jis(c1 & 0x7F, c2));  // rows 0xA1-0xFE read as 0x21-0x7E
}

CellText external_char_text(int group, int entry)
{
    const std::uint16_t first = external_chars.ext_char_first[group][entry];
    const std::uint16_t second = external_chars.ext_char_second[group][entry];
    if (external_chars.ext_char_kind[group][entry] == ext_kind_jis)
        return jis_text(static_cast<std::uint16_t>((first << 8) | (second & 0xFF)));
    return raw_pair_text(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second));
}

// A cell of the cell table: three bytes at most in the low bits, the flags of
// CellText, and the count of bytes in the top two bits.
using CellTableEntry = std::uint32_t;
constexpr std::uint32_t table_cell_max_bytes = 3;
constexpr int table_count_bit = 30;

// A cell of more bytes than an entry holds, a pair of two marked kana, keeps
// its marked flag: it is put together from its kana while the line is converted.
constexpr CellTableEntry table_entry(CellText text)
{
    if (text.count > table_cell_max_bytes)
        return run_time_flag | (text.flags & marked_flag);
    return text.bytes | text.flags | text.count << table_count_bit;
}

// A cell's place in either half of the cell table: its two bytes as one
// number, the first byte lowest, as a little-endian load of the cell reads them.
constexpr std::size_t cell_index(std::uint8_t c1, std::uint8_t c2)
{
    return std::size_t{c2} << 8 | c1;
}

constexpr std::size_t cell_table_half = 256 * 256;

// Where the cell table's half for a cell begins, by the cell's attribute: the
// second half holds the cells whose attribute shifts their first byte.
constexpr auto cell_table_half_of = [] {
    std::array<std::uint32_t, 256> half{};
    for (int attribute = 0; attribute < 256; ++attribute)
        half[attribute] = is_shift_attribute(attribute) ? cell_table_half : 0;
    return half;
}();

// The first byte of the cell at a place of the cell table, as read.
constexpr std::uint8_t first_byte_at(std::size_t place)
{
    const auto c1 = static_cast<std::uint8_t>(place & 0xFF);
    return place >= cell_table_half ? shifted_first_byte(c1) : c1;
}

// Every cell, unshifted and shifted, converted at compile time with marks
// written; the cells with a marked kana are written in again for the marks
// setting in use (write_marked_cells). Pairs of two marked kana, four bytes,
// are put together from their kana while the line is converted. The external
// characters, which the definition file decides, are written in by
// take_external_chars; until then they are converted while the line is.
constinit auto cell_table = [] {
    std::array<CellTableEntry, 2 * cell_table_half> table{};
    for (std::size_t place = 0; place < table.size(); ++place) {
        const std::uint8_t first = first_byte_at(place);
        const auto second = static_cast<std::uint8_t>((place >> 8) & 0xFF);
        table[place] = is_external_cell(first, second) ? run_time_flag : table_entry(cell_text(first, second, true));
    }
    return table;
}();

// A half-width kana as a pair writes it: its byte, then its mark byte when it
// has one and marks are written.
struct KanaText {
    std::uint16_t bytes;
    std::uint8_t count;
};

constexpr std::array<KanaText, 256> kana_texts_of(bool write_marks)
{
    std::array<KanaText, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const HalfWidth half = kana_form[byte];
        const bool marked = write_marks && half.mark != Mark::none;
        table[byte] = {static_cast<std::uint16_t>(half.byte | (marked ? mark_byte(half.mark) << 8 : 0)),
                       static_cast<std::uint8_t>(marked ? 2 : 1)};
    }
    return table;
}

constexpr std::array<KanaText, 256> kana_texts_with_marks = kana_texts_of(true);
constexpr std::array<KanaText, 256> kana_texts_without_marks = kana_texts_of(false);

// A pair in kana form with a marked kana (never shifted), put together from its
// two kana. It is never blank, and holds no zero byte and no line feed.
constexpr CellText marked_pair_text(std::uint8_t c1, std::uint8_t c2, bool write_marks)
{
    const std::array<KanaText, 256>& kana_texts = write_marks ? kana_texts_with_marks : kana_texts_without_marks;
    const KanaText first = kana_texts[c1];
    const KanaText second = kana_texts[c2];
    return {first.bytes | std::uint32_t{second.bytes} << (8 * first.count), std::uint32_t{first.count} + second.count,
            significant_flag | marked_flag};
}

constexpr bool is_marked_cell(std::uint8_t c1, std::uint8_t c2)
{
    return (cell_text(c1, c2, true).flags & marked_flag) != 0;
}

constexpr bool same_text(CellText one, CellText other)
{
    return one.bytes == other.bytes && one.count == other.count && one.flags == other.flags;
}

// The places in the cell table's first half of the cells with a marked kana,
// whose text depends on whether marks are written.
constexpr std::size_t marked_cell_count = [] {
    std::size_t count = 0;
    for (std::size_t place = 0; place < cell_table_half; ++place)
        count += is_marked_cell(static_cast<std::uint8_t>(place & 0xFF), static_cast<std::uint8_t>(place >> 8)) ? 1 : 0;
    return count;
}();

constexpr auto marked_places = [] {
    std::array<std::uint16_t, marked_cell_count> places{};
    std::size_t at = 0;
    for (std::size_t place = 0; place < cell_table_half; ++place)
        if (is_marked_cell(static_cast<std::uint8_t>(place & 0xFF), static_cast<std::uint8_t>(place >> 8)))
            places[at++] = static_cast<std::uint16_t>(place);
    return places;
}();

// Put together from its kana, every marked cell reads as the cell rules have it.
static_assert([] {
    for (const std::uint16_t place : marked_places) {
        const auto c1 = static_cast<std::uint8_t>(place & 0xFF);
        const auto c2 = static_cast<std::uint8_t>(place >> 8);
        for (const bool write_marks : {true, false})
            if (!same_text(marked_pair_text(c1, c2, write_marks), cell_text(c1, c2, write_marks)))
                return false;
    }
    return true;
}());

// Kept out of the cell loop, which it would otherwise crowd. The first byte as read.
[[gnu::noinline]] CellText run_time_cell_text(std::uint8_t c1, std::uint8_t c2)
{
    if (is_external_cell(c1, c2))
        return external_char_text((c1 & 0x7F) - external_first_row, c2 - external_first_cell);
    return cell_text(c1, c2, run_settings.write_voiced_marks);
}

static_assert(std::endian::native == std::endian::little, "a cell's bytes are stored as one number, lowest first");

// The line as the cell loop leaves it.
struct CellsWritten {
    std::size_t length = 0;
    std::size_t significant_end = 0;  // the length after the last significant cell
    std::uint32_t flags_seen = 0;

    // Four bytes, of which count are the cell's: the rest lies past the line's
    // end, where the next cell writes.
    void put(char* text, std::uint32_t bytes, std::uint32_t count, std::uint32_t flags)
    {
        std::memcpy(text + length, &bytes, sizeof bytes);
        length += count;
        // A conditional move, no branch: blanks come and go unpredictably.
        significant_end = (flags & significant_flag) != 0 ? length : significant_end;
        flags_seen |= flags;
    }
};

// Eight cells at a time where all are characters of the JIS rows: rows
// 0x21-0x27 and 0x30-0x74 (the top bit of the row ignored) with cell bytes
// 0x21-0x7E, none shifted by its attribute. Their Shift-JIS codes are worked out
// side by side as jis_to_sjis works them out one by one; the full-width space is
// the only blank among them. With the processor's 16-byte vectors (SSE2, which
// every x86-64 has); elsewhere every cell goes through the cell table.
constexpr std::size_t side_by_side_cells = 8;

#if defined(__SSE2__)
// Each of the eight 16-bit lanes set to the cell of the two bytes.
__m128i cell_lanes(std::uint8_t c1, std::uint8_t c2)
{
    return _mm_set1_epi16(static_cast<std::int16_t>(c2 << 8 | c1));
}

// The eight cells with the top bit of their rows cleared, when all are characters
// of the JIS rows that no attribute shifts (attributes nullptr: none).
[[gnu::always_inline]] inline bool read_jis_cells(const std::uint8_t* record, const std::uint8_t* attributes, __m128i& read)
{
    const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record));
    // Byte by byte: the row without its top bit, then the cell byte.
    read = _mm_and_si128(cells, cell_lanes(0x7F, 0xFF));
    // Bytes from the lowest to the highest, each byte of a cell with bounds of its own.
    const auto in_range = [&read](__m128i lowest, __m128i highest) {
        return _mm_cmpeq_epi8(_mm_max_epu8(_mm_min_epu8(read, highest), lowest), read);
    };
    // Rows 0x21-0x74 and cell bytes 0x21-0x7E, but not the external rows 0x28-0x2F
    // (the bounds 0xFF to 0xFF exclude no cell byte).
    const __m128i external = in_range(cell_lanes(0x28, 0xFF), cell_lanes(0x2F, 0xFF));
    __m128i usable = _mm_andnot_si128(external, in_range(cell_lanes(0x21, 0x21), cell_lanes(0x74, 0x7E)));
    if (attributes != nullptr) {
        const __m128i attribute_lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(attributes));
        // Only the first byte's attribute is read; 0 shifts nothing.
        const __m128i first_attributes = _mm_and_si128(attribute_lanes, cell_lanes(0xFF, 0));
        usable = _mm_and_si128(usable, _mm_cmpeq_epi16(first_attributes, _mm_setzero_si128()));
    }
    return _mm_movemask_epi8(usable) == 0xFFFF;
}

// The mask of the significant cells among eight read ones, two bits a cell: the
// full-width space is the only blank among them.
[[gnu::always_inline]] inline unsigned significant_jis_cells(__m128i read)
{
    const int blanks = _mm_movemask_epi8(_mm_cmpeq_epi16(read, cell_lanes(0x21, 0x21)));
    return static_cast<unsigned>(~blanks & 0xFFFF);
}

// Kept in the cell loop, so that the line as written stays in registers.
[[gnu::always_inline]] inline bool put_eight_side_by_side(const std::uint8_t* record, const std::uint8_t* attributes,
                                                          CellsWritten& written, char* text)
{
    __m128i read;
    if (!read_jis_cells(record, attributes, read))
        return false;
    const __m128i row = _mm_and_si128(read, cell_lanes(0xFF, 0));
    const __m128i cell = _mm_srli_epi16(read, 8);
    // The lead: half the row, rounded up, and 0x70, or 0xB0 past row 0x5E.
    const __m128i past_5e = _mm_and_si128(_mm_cmpgt_epi16(row, _mm_set1_epi16(0x5E)), _mm_set1_epi16(0x40));
    const __m128i lead = _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(row, _mm_set1_epi16(1)), 1),
                                       _mm_add_epi16(past_5e, _mm_set1_epi16(0x70)));
    // The trail: an odd row adds 0x1F, or 0x20 from cell byte 0x60 on (passing
    // over 0x7F); an even row adds 0x7E.
    const __m128i odd = _mm_srai_epi16(_mm_slli_epi16(row, 15), 15);
    const __m128i odd_add = _mm_sub_epi16(_mm_set1_epi16(0x1F), _mm_cmpgt_epi16(cell, _mm_set1_epi16(0x5F)));
    const __m128i add = _mm_or_si128(_mm_and_si128(odd, odd_add), _mm_andnot_si128(odd, _mm_set1_epi16(0x7E)));
    const __m128i trail = _mm_add_epi16(cell, add);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + written.length), _mm_or_si128(lead, _mm_slli_epi16(trail, 8)));
    // Two bytes a cell: the mask's bits of the last significant cell end where its text does.
    const unsigned significant = significant_jis_cells(read);
    if (significant != 0)
        written.significant_end = written.length + static_cast<std::size_t>(std::bit_width(significant));
    written.length += 2 * side_by_side_cells;
    return true;
}
#else
bool put_eight_side_by_side(const std::uint8_t*, const std::uint8_t*, CellsWritten&, char*)
{
    return false;
}
#endif

// One cell by the cell table; a pair of two marked kana, which the table leaves
// open, is put together from its kana, any other such cell converted on its own.
template <bool with_attributes>
[[gnu::always_inline]] inline void put_cell(const std::uint8_t* record, const std::uint8_t* attributes, std::size_t cell,
                                            CellsWritten& written, char* text)
{
    std::uint16_t both;  // the cell's two bytes in one load, the first lowest
    std::memcpy(&both, record + 2 * cell, sizeof both);
    std::size_t place = both;
    if constexpr (with_attributes)
        place += cell_table_half_of[attributes[2 * cell]];
    const CellTableEntry entry = cell_table[place];
    if ((entry & run_time_flag) != 0) [[unlikely]] {
        // A marked pair is never shifted: its first byte is the cell's own.
        const auto c2 = static_cast<std::uint8_t>(both >> 8);
        const CellText converted = (entry & marked_flag) != 0
                                       ? marked_pair_text(static_cast<std::uint8_t>(both), c2, true)
                                       : run_time_cell_text(first_byte_at(place), c2);
        written.put(text, converted.bytes, converted.count, converted.flags);
        return;
    }
    written.put(text, entry, entry >> table_count_bit, entry);
}


// Whether the cell table holds the marked cells as written with marks or
// without; written in again when the setting changes.
bool cell_table_writes_marks = true;
// The cell table has changed since the cells' UTF-8 forms were worked out.
bool utf8_cells_stale = true;

void write_marked_cells(bool write_marks)
{
    for (const std::uint16_t place : marked_places)
        cell_table[place] = table_entry(marked_pair_text(static_cast<std::uint8_t>(place & 0xFF),
                                                         static_cast<std::uint8_t>(place >> 8), write_marks));
    cell_table_writes_marks = write_marks;
    utf8_cells_stale = true;
}

// The conversion's own buffer, for convert_line_record.
std::array<char, line_text_room_bytes> line_text{};

// The UTF-8 form of each cell, worked out from the cell table the first time the
// cell is met (and again after the cell table has changed): the cell's Shift-JIS
// text decoded as utf8_of_sjis_into decodes it, so that one set of cell rules
// gives both forms. An entry holds up to six bytes of text, lowest first, a byte
// of flags and, on top, the count of its bytes; 0 for a cell not worked out yet,
// so that the table needs no filling before its first use: the system gives it
// as zeros, and only the parts a run meets are ever touched.
using Utf8CellEntry = std::uint64_t;
constexpr std::size_t utf8_cell_max_bytes = 6;
constexpr int utf8_count_bit = 56;
constexpr Utf8CellEntry utf8_significant_flag = 1ULL << 48;
constexpr Utf8CellEntry utf8_line_feed_flag = 1ULL << 49;
// The line is decoded whole from its Shift-JIS text instead: the cell's last byte
// leads a double-byte code that the next cell's first byte may trail, or the line
// ends at the cell's zero byte, or the definition file decides the cell.
constexpr Utf8CellEntry utf8_whole_line_flag = 1ULL << 50;
// The entry is written as it stands. Without it the cell is converted with
// care: it is not worked out yet, or it is a pair with a marked kana of more
// than six bytes, put together from its two kana.
constexpr Utf8CellEntry utf8_as_it_stands_flag = 1ULL << 51;
constexpr Utf8CellEntry utf8_kana_pair_flag = 1ULL << 52;
// The text holds a 〓: the line's are counted in its text as it stands at the end.
constexpr Utf8CellEntry utf8_geta_flag = 1ULL << 53;
// The cell can be written among eight side by side, at a fixed place: three
// bytes of text, of a cell read unshifted that is significant or the full-width
// space (the one blank that eight side by side tell), or two bytes of a
// significant cell, shifted or not (eight half-width pairs are written so).
constexpr Utf8CellEntry utf8_side_by_side_flag = 1ULL << 54;

constexpr Utf8CellEntry utf8_not_worked_out = 0;
std::array<Utf8CellEntry, 2 * cell_table_half> utf8_cell_table{};

// The cells that can be written side by side, as eight side by side read them:
// the text, and above it that the cell can be written so (three bytes, or two of
// a half-width pair) and whether it holds no 〓; 0 for any other cell and for one
// not worked out yet. Half as wide as the cells' entries, so that the cells of a
// text take fewer of the processor's cache lines.
constexpr std::uint32_t side_by_side_full_width = 1U << 24;
constexpr std::uint32_t side_by_side_no_geta = 1U << 25;
constexpr std::uint32_t side_by_side_half_width = 1U << 26;
std::array<std::uint32_t, 2 * cell_table_half> utf8_side_by_side_cells{};
// Whether a cell has been worked out since the two tables were last all zeros.
bool any_utf8_cell_worked_out = false;

// The UTF-8 form of Shift-JIS bytes standing alone, into out (16 bytes at least).
Utf8Written utf8_of_piece(std::uint32_t bytes, std::uint32_t count, char* out)
{
    std::array<char, 4> piece{};
    std::memcpy(piece.data(), &bytes, sizeof bytes);
    return utf8_of_sjis_into(std::string_view(piece.data(), count), out);
}

// True when the bytes' last code would take the byte after them as its trail:
// decoded with a letter after them they give more than their form and the letter.
bool pairs_with_next(std::uint32_t bytes, std::uint32_t count)
{
    if (count == 0 || (bytes >> (8 * (count - 1)) & 0xFF) < 0x80)
        return false;  // ends in ASCII, which trails nothing
    std::array<char, 32> alone{};
    std::array<char, 32> followed{};
    std::array<char, 5> piece{};
    std::memcpy(piece.data(), &bytes, sizeof bytes);
    piece[count] = '@';
    const Utf8Written written = utf8_of_piece(bytes, count, alone.data());
    alone[written.bytes] = '@';
    const Utf8Written with_letter = utf8_of_sjis_into(std::string_view(piece.data(), count + 1), followed.data());
    return with_letter.bytes != written.bytes + 1 ||
           std::memcmp(alone.data(), followed.data(), with_letter.bytes) != 0;
}

// An entry of the text written (utf8_cell_max_bytes at most), its count and
// whether it holds a 〓.
Utf8CellEntry utf8_entry_of(const char* text, Utf8Written written)
{
    Utf8CellEntry entry = 0;
    std::memcpy(&entry, text, written.bytes);
    entry |= Utf8CellEntry{written.bytes} << utf8_count_bit;
    return written.geta_marks != 0 ? entry | utf8_geta_flag : entry;
}

// The full-width space, the top bit of its row ignored, at a place of the cell
// table's first half.
constexpr bool is_full_width_space_cell(std::size_t place)
{
    return (place & ~std::size_t{0x80}) == cell_index(full_width_space_jis >> 8, full_width_space_jis & 0xFF);
}

// The entry of a pair with a marked kana, put together from its two kana: its
// place among the marked cells in the low bits. A cell that is none (none is
// known) is decoded with its line.
Utf8CellEntry kana_pair_entry(std::size_t place)
{
    const auto found = std::lower_bound(marked_places.begin(), marked_places.end(), place);
    if (found == marked_places.end() || *found != place)
        return utf8_whole_line_flag | utf8_as_it_stands_flag;
    return utf8_kana_pair_flag | static_cast<Utf8CellEntry>(found - marked_places.begin());
}

Utf8CellEntry utf8_cell_entry(std::size_t place)
{
    const CellTableEntry entry = cell_table[place];
    if ((entry & run_time_flag) != 0)
        return (entry & marked_flag) != 0 ? kana_pair_entry(place) : utf8_whole_line_flag | utf8_as_it_stands_flag;
    const std::uint32_t bytes = entry & 0xFFFFFF;
    const std::uint32_t count = entry >> table_count_bit;
    if ((entry & zero_byte_flag) != 0 || pairs_with_next(bytes, count))
        return utf8_whole_line_flag | utf8_as_it_stands_flag;
    std::array<char, 16> out{};
    const Utf8Written written = utf8_of_piece(bytes, count, out.data());
    if (written.bytes > utf8_cell_max_bytes)
        return kana_pair_entry(place);
    Utf8CellEntry text = utf8_entry_of(out.data(), written) | utf8_as_it_stands_flag;
    const bool significant = (entry & significant_flag) != 0;
    if (significant)
        text |= utf8_significant_flag;
    if ((entry & line_feed_flag) != 0)
        text |= utf8_line_feed_flag;
    else if ((written.bytes == 3 && place < cell_table_half && (significant || is_full_width_space_cell(place))) ||
             (written.bytes == 2 && significant))
        text |= utf8_side_by_side_flag;
    return text;
}

// A half-width kana as a pair with a marked kana writes it, in UTF-8, held as a
// cell's UTF-8 form is.
std::array<Utf8CellEntry, 256> utf8_kana{};

void work_out_utf8_kana(bool write_marks)
{
    static_assert(2 * utf8_bytes_a_sjis_byte <= utf8_cell_max_bytes, "a kana and its mark fit an entry");
    const std::array<KanaText, 256>& kana_texts = write_marks ? kana_texts_with_marks : kana_texts_without_marks;
    for (std::size_t byte = 0; byte < utf8_kana.size(); ++byte) {
        std::array<char, 16> out{};
        const Utf8Written written = utf8_of_piece(kana_texts[byte].bytes, kana_texts[byte].count, out.data());
        utf8_kana[byte] = utf8_entry_of(out.data(), written);
    }
}

// A pair with a marked kana of more than six bytes: the UTF-8 forms of its two
// kana side by side (twelve bytes at most), with the 〓 flag and the count on
// top as a cell's entry holds them. Worked out the first time the pair is met.
struct Utf8PairEntry {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
};
constexpr std::size_t utf8_pair_max_bytes = 2 * utf8_cell_max_bytes;
static_assert(utf8_pair_max_bytes + 2 <= sizeof(Utf8PairEntry), "the flags and the count lie above the text");
static_assert(utf8_line_text_room_bytes >= (line_cell_capacity - 1) * utf8_pair_max_bytes + sizeof(Utf8PairEntry),
              "a pair's store ends inside the room");
std::array<Utf8PairEntry, marked_cell_count> utf8_pairs{};

void work_out_utf8_pair(std::size_t index)
{
    const std::uint16_t place = marked_places[index];
    const Utf8CellEntry first = utf8_kana[place & 0xFF];
    const Utf8CellEntry second = utf8_kana[place >> 8];
    const std::size_t first_count = first >> utf8_count_bit;
    const std::size_t count = first_count + (second >> utf8_count_bit);
    std::array<char, sizeof(Utf8PairEntry)> text{};
    std::memcpy(text.data(), &first, utf8_cell_max_bytes);
    std::memcpy(text.data() + first_count, &second, utf8_cell_max_bytes);
    Utf8PairEntry pair;
    std::memcpy(&pair.low, text.data(), sizeof pair.low);
    std::memcpy(&pair.high, text.data() + sizeof pair.low, sizeof pair.high);
    pair.high |= static_cast<std::uint64_t>(count) << utf8_count_bit | ((first | second) & utf8_geta_flag);
    utf8_pairs[index] = pair;
}

// The line as the UTF-8 cell loop leaves it.
struct Utf8CellsWritten {
    std::size_t length = 0;
    std::size_t significant_end = 0;
    Utf8CellEntry flags_seen = 0;

    // Eight bytes, of which the entry's count are the cell's.
    void put(char* text, Utf8CellEntry entry)
    {
        std::memcpy(text + length, &entry, sizeof entry);
        length += entry >> utf8_count_bit;
        significant_end = (entry & utf8_significant_flag) != 0 ? length : significant_end;
        flags_seen |= entry;
    }

    // A pair with a marked kana (never blank), as worked out.
    void put_pair(char* text, const Utf8PairEntry& pair)
    {
        std::memcpy(text + length, &pair, sizeof pair);
        length += pair.high >> utf8_count_bit;
        significant_end = length;
        flags_seen |= pair.high;
    }
};

#if defined(__SSE2__)
// The side-by-side entries of eight cells written at their fixed places,
// bytes_a_cell apart, before it is known that all can be written so, each
// cell's place shifted by its attribute with_attributes: the AND of the eight
// entries, which tells whether all can be.
template <std::size_t bytes_a_cell, bool with_attributes>
[[gnu::always_inline]] inline std::uint32_t put_eight_entries(const std::uint8_t* record, const std::uint8_t* attributes,
                                                              char* out)
{
    std::uint32_t all = ~0U;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < side_by_side_cells; ++k) {
        std::uint16_t both;  // the cell's two bytes in one load, the first lowest
        std::memcpy(&both, record + 2 * k, sizeof both);
        const std::uint32_t entry =
            utf8_side_by_side_cells[with_attributes ? both + cell_table_half_of[attributes[2 * k]] : both];
        std::memcpy(out + bytes_a_cell * k, &entry, sizeof entry);
        all &= entry;
    }
    return all;
}

// Eight half-width pairs of a line with attributes, each two bytes of text
// (all of them significant); where one is not, the cells are written again one
// by one.
bool put_half_width_pairs_side_by_side(const std::uint8_t* record, const std::uint8_t* attributes,
                                       Utf8CellsWritten& written, char* text)
{
    if ((put_eight_entries<2, true>(record, attributes, text + written.length) & side_by_side_half_width) == 0)
        return false;
    written.length += 2 * side_by_side_cells;
    written.significant_end = written.length;
    return true;
}

// Eight full-width cells that no attribute shifts (attributes nullptr: none),
// where all eight can be written side by side, or eight half-width pairs; where
// one cannot, the cells are written again one by one.
[[gnu::always_inline]] inline bool put_eight_side_by_side(const std::uint8_t* record, const std::uint8_t* attributes,
                                                          Utf8CellsWritten& written, char* text)
{
    const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record));
    // A half-width pair's second byte has its top bit set: eight that are all
    // such pairs go side by side in a line with attributes, which may shift them;
    // any other eight with one among them are let go before their entries are
    // looked up.
    constexpr int second_bytes = 0xAAAA;
    const int half_width = _mm_movemask_epi8(cells) & second_bytes;
    if (half_width != 0)
        return attributes != nullptr && half_width == second_bytes &&
               put_half_width_pairs_side_by_side(record, attributes, written, text);
    if (attributes != nullptr) {
        // Only the first byte's attribute is read; 0 shifts nothing.
        const __m128i attribute_lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(attributes));
        const __m128i first_attributes = _mm_and_si128(attribute_lanes, cell_lanes(0xFF, 0));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(first_attributes, _mm_setzero_si128())) != 0xFFFF)
            return false;
    }
    // None is shifted: the places are the cells' own.
    const std::uint32_t all = put_eight_entries<3, false>(record, nullptr, text + written.length);
    if ((all & side_by_side_full_width) == 0)
        return false;
    if ((all & side_by_side_no_geta) == 0)
        written.flags_seen |= utf8_geta_flag;
    // Two bits a cell: the full-width space (the top bit of its row ignored) is
    // the only blank among them.
    const __m128i read = _mm_and_si128(cells, cell_lanes(0x7F, 0xFF));
    const unsigned significant = significant_jis_cells(read);
    if (significant != 0)
        written.significant_end = written.length + 3 * static_cast<std::size_t>(std::bit_width(significant) / 2);
    written.length += 3 * side_by_side_cells;
    return true;
}
#else
bool put_eight_side_by_side(const std::uint8_t*, const std::uint8_t*, Utf8CellsWritten&, char*)
{
    return false;
}
#endif

// The cell's UTF-8 form, worked out where it is not yet; kept out of the cell loop.
[[gnu::noinline]] Utf8CellEntry worked_out_utf8_cell(std::size_t place)
{
    Utf8CellEntry& entry = utf8_cell_table[place];
    if (entry == utf8_not_worked_out) {
        any_utf8_cell_worked_out = true;
        entry = utf8_cell_entry(place);
        if ((entry & utf8_kana_pair_flag) != 0)
            work_out_utf8_pair(entry & 0xFFFF);
        if ((entry & utf8_side_by_side_flag) != 0)
            utf8_side_by_side_cells[place] =
                (static_cast<std::uint32_t>(entry) & 0xFFFFFF) |
                (entry >> utf8_count_bit == 3 ? side_by_side_full_width : side_by_side_half_width) |
                ((entry & utf8_geta_flag) != 0 ? 0 : side_by_side_no_geta);
    }
    return entry;
}

template <bool with_attributes>
[[gnu::always_inline]] inline void put_cell(const std::uint8_t* record, const std::uint8_t* attributes,
                                                 std::size_t cell, Utf8CellsWritten& written, char* text)
{
    std::uint16_t both;  // the cell's two bytes in one load, the first lowest
    std::memcpy(&both, record + 2 * cell, sizeof both);
    std::size_t place = both;
    if constexpr (with_attributes)
        place += cell_table_half_of[attributes[2 * cell]];
    Utf8CellEntry entry = utf8_cell_table[place];
    if ((entry & utf8_as_it_stands_flag) == 0) [[unlikely]] {
        if ((entry & utf8_kana_pair_flag) == 0)
            entry = worked_out_utf8_cell(place);
        if ((entry & utf8_kana_pair_flag) != 0) {
            written.put_pair(text, utf8_pairs[entry & 0xFFFF]);
            return;
        }
    }
    written.put(text, entry);
}


// Converts the cells into text in the form that Written writes (CellsWritten:
// Shift-JIS, Utf8CellsWritten: UTF-8), eight side by side where they allow it,
// else one table lookup per cell. Without attributes (a line without an
// attribute record) no cell is shifted.
template <typename Written, bool with_attributes>
Written put_cells(const std::uint8_t* record, const std::uint8_t* attributes, std::size_t cells, char* text)
{
    Written written;
    std::size_t cell = 0;
    for (; cell + side_by_side_cells <= cells; cell += side_by_side_cells) {
        const std::uint8_t* eight_attributes = nullptr;
        if constexpr (with_attributes)
            eight_attributes = attributes + 2 * cell;
        if (put_eight_side_by_side(record + 2 * cell, eight_attributes, written, text))
            continue;
#pragma GCC unroll 8
        for (std::size_t one = cell; one < cell + side_by_side_cells; ++one)
            put_cell<with_attributes>(record, attributes, one, written, text);
    }
    for (; cell < cells; ++cell)
        put_cell<with_attributes>(record, attributes, cell, written, text);
    return written;
}

// The cells' UTF-8 forms start anew from the cell table as it stands; tables
// in which no cell has been worked out are left as they are (all zeros).
void renew_utf8_cells()
{
    if (any_utf8_cell_worked_out) {
        std::fill(utf8_cell_table.begin(), utf8_cell_table.end(), utf8_not_worked_out);
        std::fill(utf8_side_by_side_cells.begin(), utf8_side_by_side_cells.end(), 0);
        any_utf8_cell_worked_out = false;
    }
    work_out_utf8_kana(cell_table_writes_marks);
    utf8_cells_stale = false;
}


}  // namespace

ConvertedLine convert_line_record_into(const std::uint8_t* record, const std::uint8_t* attributes, std::size_t width,
                                       std::span<char, line_text_room_bytes> room)
{
    const std::size_t cells = std::min(width / 2, line_cell_capacity);
    if (run_settings.write_voiced_marks != cell_table_writes_marks) [[unlikely]]
        write_marked_cells(run_settings.write_voiced_marks);
    const CellsWritten written = attributes != nullptr
                                     ? put_cells<CellsWritten, true>(record, attributes, cells, room.data())
                                     : put_cells<CellsWritten, false>(record, nullptr, cells, room.data());
    std::string_view text(room.data(), run_settings.trim_trailing_blanks ? written.significant_end : written.length);
    // The line ends at its first zero byte.
    if ((written.flags_seen & zero_byte_flag) != 0)
        text = text.substr(0, text.find('\0'));
    return {text, (written.flags_seen & line_feed_flag) != 0};
}

ConvertedUtf8Line convert_line_record_utf8_into(const std::uint8_t* record, const std::uint8_t* attributes,
                                                std::size_t width, std::span<char, utf8_line_text_room_bytes> room)
{
    const std::size_t cells = std::min(width / 2, line_cell_capacity);
    if (run_settings.write_voiced_marks != cell_table_writes_marks) [[unlikely]]
        write_marked_cells(run_settings.write_voiced_marks);
    if (utf8_cells_stale) [[unlikely]]
        renew_utf8_cells();
    const Utf8CellsWritten written = attributes != nullptr
                                         ? put_cells<Utf8CellsWritten, true>(record, attributes, cells, room.data())
                                         : put_cells<Utf8CellsWritten, false>(record, nullptr, cells, room.data());
    if ((written.flags_seen & utf8_whole_line_flag) != 0) [[unlikely]] {
        const ConvertedLine line = convert_line_record_into(record, attributes, width, line_text);
        static_assert(utf8_bytes_a_sjis_byte * line_text_room_bytes + utf8_write_slack_bytes <= utf8_line_text_room_bytes);
        const Utf8Written decoded = utf8_of_sjis_into(line.text, room.data());
        return {std::string_view(room.data(), decoded.bytes), line.holds_line_feed, decoded.geta_marks};
    }
    const std::string_view text(room.data(), run_settings.trim_trailing_blanks ? written.significant_end : written.length);
    const std::size_t geta_marks = (written.flags_seen & utf8_geta_flag) != 0 ? geta_marks_in_utf8(text) : 0;
    return {text, (written.flags_seen & utf8_line_feed_flag) != 0, geta_marks};
}

void take_external_chars()
{
    // Worked out again only when the tables have changed since: a run of many
    // documents takes them once.
    static ExternalCharTables taken;
    static bool any_taken = false;
    if (any_taken && taken == external_chars)
        return;
    taken = external_chars;
    any_taken = true;
    for (int group = 0; group < ext_group_count; ++group)
        for (int entry = 0; entry < ext_entry_count; ++entry) {
            const auto row = static_cast<std::uint8_t>(external_first_row + group);
            const auto c2 = static_cast<std::uint8_t>(external_first_cell + entry);
            if (!is_external_cell(row, c2))
                continue;  // cell bytes 0x20 and 0x7F give the geta mark
            const CellTableEntry text = table_entry(external_char_text(group, entry));
            // The top bit of the row is ignored; a shifted cell's row is read without it.
            cell_table[cell_index(row, c2)] = text;
            cell_table[cell_index(row | 0x80, c2)] = text;
            cell_table[cell_table_half + cell_index(row | 0x80, c2)] = text;
        }
    utf8_cells_stale = true;
}

std::string_view convert_line_record(const std::uint8_t* record, const std::uint8_t* attributes, std::size_t width)
{
    take_external_chars();
    return convert_line_record_into(record, attributes, width, line_text).text;
}
