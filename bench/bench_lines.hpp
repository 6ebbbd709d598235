// The lines of the benchmark documents, each with the same text in EUC-JP, so
// that iconv can be given text of the same number of characters. Two mixes:
//  - prose: a realistic mix of lines (kanji and kana prose, half-width ASCII and
//    katakana with voiced marks, ruled lines, external characters, shifted cells);
//  - mixed cells: every line of 40 cells of all kinds in turn, rich in half-width
//    pairs, external characters and shifted cells, so that no two cells in a row
//    need be of one kind;
// and one mix for each kind of cell, every cell of a line of that kind, to show
// what each kind costs.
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

#include <array>
#include <string_view>

enum class BenchMix {
    prose,
    mixed_cells,
    // One kind of cell each.
    kanji,       // full-width kanji and kana
    blanks,      // full-width spaces, a kanji at the end
    ascii,       // half-width ASCII pairs
    kana,        // half-width katakana pairs without marks
    voiced,      // half-width katakana pairs, the first voiced (ｶﾞｱ)
    two_voiced,  // half-width katakana pairs, both voiced (ｶﾞﾊﾞ: E6 FA)
    ruled,       // ruled lines
    external,    // external characters
    shifted,     // half-width pairs shifted by their attribute
    geta,        // cells without a character
};

struct BenchMixName {
    std::string_view name;
    BenchMix mix;
};

inline constexpr std::array bench_mix_names{
    BenchMixName{"prose", BenchMix::prose},
    BenchMixName{"mixed-cells", BenchMix::mixed_cells},
    BenchMixName{"kanji", BenchMix::kanji},
    BenchMixName{"blanks", BenchMix::blanks},
    BenchMixName{"ascii", BenchMix::ascii},
    BenchMixName{"kana", BenchMix::kana},
    BenchMixName{"voiced", BenchMix::voiced},
    BenchMixName{"two-voiced", BenchMix::two_voiced},
    BenchMixName{"ruled", BenchMix::ruled},
    BenchMixName{"external", BenchMix::external},
    BenchMixName{"shifted", BenchMix::shifted},
    BenchMixName{"geta", BenchMix::geta},
};

// The n-th line of a benchmark document of the mix; the prose mix repeats every
// few lines.
BenchLine bench_line(BenchMix mix, std::size_t n);
