#include "converter/line_conversion.hpp"

#include <algorithm>
#include <array>

#include "converter/external_chars.hpp"
#include "converter/run_settings.hpp"
#include "text/kanji_codes.hpp"

namespace {

// A record holds at most 255 cells, and one cell gives at most 4 bytes
// (a half-width pair whose two kana both carry marks).
constexpr std::size_t line_cell_capacity = 255;
constexpr std::size_t cell_output_max_bytes = 4;
constexpr std::size_t line_text_capacity_bytes = line_cell_capacity * cell_output_max_bytes + 1;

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

constexpr std::array<bool, 256> is_shift_attribute = [] {
    std::array<bool, 256> table{};
    for (const std::uint8_t attribute : shift_attributes)
        table[attribute] = true;
    return table;
}();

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

bool is_external_cell(std::uint8_t row, std::uint8_t c2)
{
    return row_kinds[row] == RowKind::external && c2 > 0x20 && c2 != 0x7F;
}

// Every full-width cell but the external ones, converted once at compile time:
// the two Shift-JIS bytes and whether the cell is significant.
struct FullWidthText {
    std::uint8_t lead = 0;
    std::uint8_t trail = 0;
    bool significant = false;
};

constexpr auto full_width_texts = [] {
    std::array<std::array<FullWidthText, 128>, 128> table{};
    for (int row = 0; row < 128; ++row)
        for (int c2 = 0; c2 < 128; ++c2) {
            const std::uint16_t jis = full_width_jis(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(c2));
            const std::uint16_t sjis = jis_to_sjis(jis);
            table[row][c2] = {static_cast<std::uint8_t>(sjis >> 8), static_cast<std::uint8_t>(sjis & 0xFF), !is_blank_jis(jis)};
        }
    return table;
}();

// The line being built: its bytes, and the length after its last significant cell.
struct LineText {
    std::array<char, line_text_capacity_bytes> bytes{};
    std::size_t length = 0;
    std::size_t significant_end = 0;
};

LineText line_text;

void put_byte(std::uint8_t byte)
{
    if (line_text.length + 1 < line_text.bytes.size())
        line_text.bytes[line_text.length++] = static_cast<char>(byte);
}

// Both bytes of a double-byte character, or of a pair written as it stands.
void put_pair(std::uint8_t first, std::uint8_t second)
{
    const std::size_t length = line_text.length;
    if (length + 2 >= line_text.bytes.size())
        return;
    line_text.bytes[length] = static_cast<char>(first);
    line_text.bytes[length + 1] = static_cast<char>(second);
    line_text.length = length + 2;
}

void put_half_width(HalfWidth half)
{
    put_byte(half.byte);
    if (half.mark != Mark::none && run_settings.write_voiced_marks)
        put_byte(mark_byte(half.mark));
}

void end_cell(bool significant)
{
    if (significant)
        line_text.significant_end = line_text.length;
}

// A pair of two blanks or of two zero bytes is not significant.
bool is_blank_pair(std::uint8_t first, std::uint8_t second)
{
    return (first == half_width_space && second == half_width_space) || (first == 0 && second == 0);
}

void put_jis(std::uint16_t jis)
{
    const std::uint16_t sjis = jis_to_sjis(jis);
    put_pair(static_cast<std::uint8_t>(sjis >> 8), static_cast<std::uint8_t>(sjis & 0xFF));
    end_cell(!is_blank_jis(jis));
}

// A shifted cell whose first byte had no extra 0x80 has an invalid first byte.
void convert_half_width_pair(std::uint8_t c1, std::uint8_t c2, bool first_invalid)
{
    HalfWidth first;
    HalfWidth second;
    if (first_invalid) {
        first = {half_width_space};
        second = plain_form[c2 - 0x80];
    } else if (c1 >= 0x80) {
        first = kana_form[c1];
        second = kana_form[c2];
        if (first.byte == geta_kana_form) {
            put_jis(geta_mark_jis);
            return;
        }
    } else {
        first = plain_form[c1];
        second = plain_form[c2 - 0x80];
    }
    put_half_width(first);
    put_half_width(second);
    end_cell(!is_blank_pair(first.byte, second.byte));
}

void convert_external_char(std::uint8_t row, std::uint8_t cell)
{
    const int group = row - external_first_row;
    const int entry = cell - external_first_cell;
    const std::uint16_t first = external_chars.ext_char_first[group][entry];
    const std::uint16_t second = external_chars.ext_char_second[group][entry];
    if (external_chars.ext_char_kind[group][entry] == ext_kind_jis) {
        put_jis(static_cast<std::uint16_t>((first << 8) | (second & 0xFF)));
        return;
    }
    // Two bytes written as they stand.
    put_pair(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second));
    end_cell(!is_blank_pair(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)));
}

void convert_full_width_cell(std::uint8_t c1, std::uint8_t c2, bool first_invalid)
{
    const std::uint8_t row = c1 & 0x7F;  // rows 0xA1-0xFE read as 0x21-0x7E
    if (first_invalid) {
        put_jis(geta_mark_jis);
    } else if (is_external_cell(row, c2)) {
        convert_external_char(row, c2);
    } else {
        const FullWidthText& text = full_width_texts[row][c2];
        put_pair(text.lead, text.trail);
        end_cell(text.significant);
    }
}

void convert_cell(std::uint8_t c1, std::uint8_t c2, std::uint8_t attribute)
{
    bool first_invalid = false;
    if (is_shift_attribute[attribute]) {
        first_invalid = c1 < 0x80;
        if (!first_invalid)
            c1 -= 0x80;
    }
    if (c2 >= 0x80)
        convert_half_width_pair(c1, c2, first_invalid);
    else
        convert_full_width_cell(c1, c2, first_invalid);
}

}  // namespace

std::string_view convert_line_record(const std::uint8_t* record, const std::uint8_t* attributes, std::size_t width)
{
    line_text.length = 0;
    line_text.significant_end = 0;
    const std::size_t cells = std::min(width / 2, line_cell_capacity);
    for (std::size_t cell = 0; cell < cells; ++cell)
        convert_cell(record[2 * cell], record[2 * cell + 1], attributes[2 * cell]);
    const std::size_t end = run_settings.trim_trailing_blanks ? line_text.significant_end : line_text.length;
    // The line ends at its first zero byte.
    const std::string_view whole(line_text.bytes.data(), end);
    return whole.substr(0, whole.find('\0'));
}
