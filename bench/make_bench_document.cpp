// make_bench_document MIX BLOCKS DOCUMENT TEXT: writes a type 2 OASYS document
// of BLOCKS full blocks of the mix's lines (MIX: a name of bench_mix_names), and
// TEXT, the same characters in EUC-JP. make_bench_document --mixes lists the
// mixes' names, one a line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "bench/bench_lines.hpp"
#include "tests/fixture/document_builder.hpp"

namespace {

// The block count is a 16-bit number.
constexpr unsigned long max_blocks = 65535;

bool last_block_full(const FixtureDocument& document, std::size_t blocks)
{
    return document.blocks.size() == blocks && document.blocks.back().slots.size() == slots_per_block(document.header);
}

// A line with an attribute record takes two slots; it is put only where both fit.
bool room_for_two(const FixtureDocument& document)
{
    return document.blocks.empty() || document.blocks.back().slots.size() + 2 <= slots_per_block(document.header);
}

std::optional<BenchMix> mix_named(const char* name)
{
    for (const BenchMixName& named : bench_mix_names)
        if (named.name == name)
            return named.mix;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--mixes") == 0) {
        for (const BenchMixName& named : bench_mix_names)
            std::printf("%.*s\n", static_cast<int>(named.name.size()), named.name.data());
        return 0;
    }
    const std::optional<BenchMix> mix = argc == 5 ? mix_named(argv[1]) : std::nullopt;
    const unsigned long blocks = argc == 5 ? std::strtoul(argv[2], nullptr, 10) : 0;
    if (!mix || blocks == 0 || blocks > max_blocks) {
        std::fprintf(stderr, "usage: make_bench_document MIX BLOCKS(1-65535) DOCUMENT TEXT, or --mixes\n");
        return 2;
    }
    FixtureDocument document;
    document.header.record_cells = bench_line_cells;
    document.header.line_cells = bench_line_cells;
    document.header.title = bench_line(BenchMix::prose, 0).cells;
    std::ofstream text(argv[4], std::ios::binary | std::ios::trunc);
    for (std::size_t n = 0; !last_block_full(document, blocks); ++n) {
        BenchLine line = bench_line(*mix, n);
        if (!line.attributes.empty() && !room_for_two(document))
            line = bench_line(BenchMix::prose, 0);  // a line without an attribute record
        if (line.attributes.empty())
            add_line(document, line.cells);
        else
            add_line_with_attributes(document, line.cells, line.attributes);
        text << line.euc_text;
    }
    number_blocks(document);
    document.header.last_block_records = static_cast<std::uint8_t>(slots_per_block(document.header));
    if (!write_file(argv[3], document_bytes(document)) || !text) {
        std::fprintf(stderr, "make_bench_document: cannot write the files\n");
        return 1;
    }
    return 0;
}
