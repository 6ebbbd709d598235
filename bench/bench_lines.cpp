#include "bench/bench_lines.hpp"

#include <array>
#include <string_view>

namespace {

constexpr std::uint8_t euc_kana_prefix = 0x8E;
constexpr std::uint8_t voiced_mark = 0xDE;
constexpr std::uint16_t geta_jis = 0x222E;

void add_full_width(BenchLine& line, std::uint16_t jis)
{
    line.cells.push_back(static_cast<std::uint8_t>(jis >> 8));
    line.cells.push_back(static_cast<std::uint8_t>(jis & 0xFF));
    line.euc_text.push_back(static_cast<char>((jis >> 8) | 0x80));
    line.euc_text.push_back(static_cast<char>((jis & 0xFF) | 0x80));
}

// Two ASCII characters in one cell, in the document's plain form.
void add_ascii_pair(BenchLine& line, char first, char second)
{
    line.cells.push_back(static_cast<std::uint8_t>(first));
    line.cells.push_back(static_cast<std::uint8_t>(second) | 0x80);
    line.euc_text.push_back(first);
    line.euc_text.push_back(second);
}

void add_euc_kana(BenchLine& line, std::initializer_list<std::uint8_t> kana)
{
    for (std::uint8_t byte : kana) {
        line.euc_text.push_back(static_cast<char>(euc_kana_prefix));
        line.euc_text.push_back(static_cast<char>(byte));
    }
}

// A voiced katakana (ｶﾞ to ﾄﾞ: 0xB6 to 0xC4) and a plain one (ｱ to ｿ: 0xB1 to 0xBF),
// in the document's kana form.
void add_kana_pair(BenchLine& line, std::uint8_t voiced_kana, std::uint8_t plain_kana)
{
    line.cells.push_back(static_cast<std::uint8_t>(voiced_kana + 0x30));
    line.cells.push_back(static_cast<std::uint8_t>(plain_kana - 0x20));
    add_euc_kana(line, {voiced_kana, voiced_mark, plain_kana});
}

// Two plain katakana (ｱ to ｿ: 0xB1 to 0xBF), in the document's kana form.
void add_plain_kana_pair(BenchLine& line, std::uint8_t first_kana, std::uint8_t second_kana)
{
    line.cells.push_back(static_cast<std::uint8_t>(first_kana - 0x20));
    line.cells.push_back(static_cast<std::uint8_t>(second_kana - 0x20));
    add_euc_kana(line, {first_kana, second_kana});
}

// Two voiced katakana (ｶﾞ to ﾄﾞ: 0xB6 to 0xC4), in the document's kana form.
void add_two_voiced_pair(BenchLine& line, std::uint8_t first_kana, std::uint8_t second_kana)
{
    line.cells.push_back(static_cast<std::uint8_t>(first_kana + 0x30));
    line.cells.push_back(static_cast<std::uint8_t>(second_kana + 0x30));
    add_euc_kana(line, {first_kana, voiced_mark, second_kana, voiced_mark});
}

// A ruled-line code of row 0x7F and the box-drawing character it gives.
void add_ruled_line(BenchLine& line, std::uint8_t code, std::uint16_t jis)
{
    line.cells.push_back(0x7F);
    line.cells.push_back(code);
    line.euc_text.push_back(static_cast<char>((jis >> 8) | 0x80));
    line.euc_text.push_back(static_cast<char>((jis & 0xFF) | 0x80));
}

// Two ASCII characters under the attribute 0x80: C1 C2 reads as A B.
void add_shifted_pair(BenchLine& line, char first, char second)
{
    line.cells.push_back(static_cast<std::uint8_t>(first) | 0x80);
    line.cells.push_back(static_cast<std::uint8_t>(second) | 0x80);
    line.attributes.push_back(0x80);  // the first byte's attribute; the second's is not read
    line.attributes.push_back(0);
    line.euc_text.push_back(first);
    line.euc_text.push_back(second);
}

// A cell of a row without characters (0x75 to 0x7E): the geta mark.
void add_geta_cell(BenchLine& line, std::uint8_t row)
{
    line.cells.push_back(row);
    line.cells.push_back(0x21);
    line.euc_text.push_back(static_cast<char>((geta_jis >> 8) | 0x80));
    line.euc_text.push_back(static_cast<char>((geta_jis & 0xFF) | 0x80));
}

// Row 0x28 cell code, which the shipped definition file gives as the ruled line
// of the same code up to 0x40, and as the geta mark after.
void add_external_char(BenchLine& line, std::uint8_t code)
{
    line.cells.push_back(0x28);
    line.cells.push_back(code);
    const std::uint16_t jis = code <= 0x40 ? static_cast<std::uint16_t>(0x2800 | code) : geta_jis;
    line.euc_text.push_back(static_cast<char>((jis >> 8) | 0x80));
    line.euc_text.push_back(static_cast<char>((jis & 0xFF) | 0x80));
}

// Prose: hiragana and kanji that change from line to line.
void add_prose(BenchLine& line, std::size_t n, std::size_t cells)
{
    for (std::size_t k = 0; k < cells; ++k) {
        const std::size_t mix = n * 7 + k * 13;
        if (k % 9 == 8)
            add_full_width(line, 0x2123);  // 。
        else if (k % 3 == 0)
            add_full_width(line, static_cast<std::uint16_t>(0x2421 + mix % 83));
        else
            add_full_width(line, static_cast<std::uint16_t>(((0x30 + mix % 31) << 8) | (0x21 + mix % 94)));
    }
}

BenchLine prose_line(std::size_t n)
{
    BenchLine line;
    add_prose(line, n, bench_line_cells - 4);  // four trailing full-width spaces follow
    return line;
}

BenchLine ascii_line(std::size_t n)
{
    BenchLine line;
    const std::string text = "Meeting notes " + std::to_string(n) + ": sales 1987-04-01, ref. OASYS/100;  ";
    for (std::size_t k = 0; k + 1 < text.size() && line.cells.size() < 2 * bench_line_cells; k += 2)
        add_ascii_pair(line, text[k], text[k + 1]);
    return line;
}

BenchLine kana_line(std::size_t n)
{
    BenchLine line;
    for (std::size_t k = 0; k < 24; ++k)
        add_kana_pair(line, static_cast<std::uint8_t>(0xB6 + (n + k) % 15), static_cast<std::uint8_t>(0xB1 + k % 15));
    return line;
}

BenchLine box_line(std::size_t n)
{
    BenchLine line;
    if (n % 2 == 0) {
        add_ruled_line(line, 0x7B, 0x2823);  // ┌
        for (std::size_t k = 0; k < bench_line_cells - 2; ++k)
            add_ruled_line(line, 0x7A, 0x2821);  // ─
        add_ruled_line(line, 0x7C, 0x2824);  // ┐
    } else {
        add_ruled_line(line, 0x30, 0x2822);  // │
        add_prose(line, n, bench_line_cells - 2);
        add_ruled_line(line, 0x30, 0x2822);
    }
    return line;
}

// External characters of row 0x28 among prose; the shipped definition file gives
// the ruled lines of the same code for cells up to 0x40 and the geta mark after.
BenchLine external_line(std::size_t n)
{
    BenchLine line;
    add_prose(line, n, 20);
    for (std::uint8_t cell = 0x21; cell < 0x21 + 16; ++cell)
        add_external_char(line, static_cast<std::uint8_t>(cell + (n % 3) * 16));
    return line;
}

// Prose whose half-width cells are shifted by their attribute: C1 C2 under the
// attribute 0x80 reads as A B.
BenchLine shifted_line(std::size_t n)
{
    BenchLine line;
    add_prose(line, n, 24);
    line.attributes.assign(line.cells.size(), 0);
    for (std::size_t k = 0; k < 12; ++k)
        add_shifted_pair(line, static_cast<char>('A' + (n + k) % 26), static_cast<char>('a' + k % 26));
    return line;
}

// The kind of cell k of line n in the mixed cells: a small hash, so that kinds
// follow each other with no pattern the processor could learn.
std::size_t mixed_cell_kind(std::size_t n, std::size_t k)
{
    std::uint32_t mix = static_cast<std::uint32_t>(n * 40 + k) * 2654435761U;
    return (mix >> 16) % 5;
}

BenchLine mixed_cells_line(std::size_t n)
{
    BenchLine line;
    for (std::size_t k = 0; k < bench_line_cells; ++k) {
        const std::size_t mix = n * 7 + k * 13;
        const char letter = static_cast<char>('A' + mix % 26);
        const char digit = static_cast<char>('0' + mix % 10);
        switch (mixed_cell_kind(n, k)) {
        case 0: add_ascii_pair(line, letter, digit); break;
        case 1: add_kana_pair(line, static_cast<std::uint8_t>(0xB6 + mix % 15), static_cast<std::uint8_t>(0xB1 + k % 15)); break;
        case 2: add_external_char(line, static_cast<std::uint8_t>(0x21 + mix % 32)); break;
        case 3: add_shifted_pair(line, letter, static_cast<char>('a' + k % 26)); break;
        default: add_full_width(line, static_cast<std::uint16_t>(((0x30 + mix % 31) << 8) | (0x21 + mix % 94))); break;
        }
        // Cells of every kind but the shifted pair have all-zero attributes.
        line.attributes.resize(line.cells.size(), 0);
    }
    return line;
}

// A line of 40 cells of one kind, which change from cell to cell.
BenchLine one_kind_line(BenchMix kind, std::size_t n)
{
    BenchLine line;
    for (std::size_t k = 0; k < bench_line_cells; ++k) {
        const std::size_t mix = n * 7 + k * 13;
        const char letter = static_cast<char>('A' + mix % 26);
        const char digit = static_cast<char>('0' + mix % 10);
        const auto kana = [mix](std::size_t step) { return static_cast<std::uint8_t>(0xB6 + (mix + step) % 15); };
        switch (kind) {
        case BenchMix::blanks: add_full_width(line, k + 1 < bench_line_cells ? 0x2121 : 0x3021); break;  // 　, 亜 last
        case BenchMix::ascii: add_ascii_pair(line, letter, digit); break;
        case BenchMix::kana: add_plain_kana_pair(line, static_cast<std::uint8_t>(0xB1 + mix % 15), kana(3)); break;
        case BenchMix::voiced: add_kana_pair(line, kana(0), static_cast<std::uint8_t>(0xB1 + k % 15)); break;
        case BenchMix::two_voiced: add_two_voiced_pair(line, kana(0), kana(5)); break;
        case BenchMix::ruled: {
            constexpr std::array<std::uint16_t, 5> ruled_jis{0x2821, 0x2823, 0x2824, 0x2826, 0x2825};  // ─┌┐└┘
            add_ruled_line(line, static_cast<std::uint8_t>(0x7A + mix % 5), ruled_jis[mix % 5]);
            break;
        }
        case BenchMix::external: add_external_char(line, static_cast<std::uint8_t>(0x21 + mix % 64)); break;
        case BenchMix::shifted: add_shifted_pair(line, letter, static_cast<char>('a' + k % 26)); break;
        case BenchMix::geta: add_geta_cell(line, static_cast<std::uint8_t>(0x75 + mix % 10)); break;
        default: add_full_width(line, static_cast<std::uint16_t>(((0x30 + mix % 31) << 8) | (0x21 + mix % 94))); break;
        }
    }
    return line;
}

BenchLine prose_mix_line(std::size_t n)
{
    BenchLine line;
    switch (n % 10) {
    case 3: line = ascii_line(n); break;
    case 5: line = kana_line(n); break;
    case 6: line = box_line(n); break;
    case 8: line = external_line(n); break;
    case 9: line = shifted_line(n); break;
    default: line = prose_line(n); break;
    }
    return line;
}

}  // namespace

BenchLine bench_line(BenchMix mix, std::size_t n)
{
    BenchLine line = mix == BenchMix::prose         ? prose_mix_line(n)
                     : mix == BenchMix::mixed_cells ? mixed_cells_line(n)
                                                    : one_kind_line(mix, n);
    line.euc_text.push_back('\n');
    return line;
}
