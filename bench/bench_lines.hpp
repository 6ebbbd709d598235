// The lines of the benchmark documents: a realistic mix of cells (kanji and kana
// prose, half-width ASCII and katakana with voiced marks, ruled lines, external
// characters, shifted cells), each with the same text in EUC-JP, so that iconv
// can be given text of the same number of characters.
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

// The n-th line of a benchmark document; the mix repeats every few lines.
BenchLine bench_line(std::size_t n);
