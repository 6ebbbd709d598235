// The lines of the benchmark documents, each with the same text in EUC-JP, so
// that iconv can be given text of the same number of characters. Two mixes:
//  - prose: a realistic mix of lines (kanji and kana prose, half-width ASCII and
//    katakana with voiced marks, ruled lines, external characters, shifted cells);
//  - mixed cells: every line of 40 cells of all kinds in turn, rich in half-width
//    pairs, external characters and shifted cells, so that no two cells in a row
//    need be of one kind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Cells per record and per line of the benchmark documents (K = M).
inline constexpr std::size_t bench_line_cells = 40;

struct BenchLine {
    std::vector<std::uint8_t> cells;       // 2 bytes a cell
    std::vector<std::uint8_t> attributes;  // parallel to cells; empty: no attribute record
    std::string euc_text;                  // the line's characters in EUC-JP, with a line feed
};

enum class BenchMix { prose, mixed_cells };

// The n-th line of a benchmark document of the mix; the prose mix repeats every
// few lines.
BenchLine bench_line(BenchMix mix, std::size_t n);
