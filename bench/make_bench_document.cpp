// make_bench_document BLOCKS DOCUMENT TEXT: writes a type 2 OASYS document of
// BLOCKS full blocks of mixed lines, and TEXT, the same characters in EUC-JP.
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

}  // namespace

int main(int argc, char** argv)
{
    const unsigned long blocks = argc == 4 ? std::strtoul(argv[1], nullptr, 10) : 0;
    if (blocks == 0 || blocks > max_blocks) {
        std::fprintf(stderr, "usage: make_bench_document BLOCKS(1-65535) DOCUMENT TEXT\n");
        return 2;
    }
    FixtureDocument document;
    document.header.record_cells = bench_line_cells;
    document.header.line_cells = bench_line_cells;
    document.header.title = bench_line(0).cells;
    std::ofstream text(argv[3], std::ios::binary | std::ios::trunc);
    for (std::size_t n = 0; !last_block_full(document, blocks); ++n) {
        BenchLine line = bench_line(n);
        if (!line.attributes.empty() && !room_for_two(document))
            line = bench_line(0);
        if (line.attributes.empty())
            add_line(document, line.cells);
        else
            add_line_with_attributes(document, line.cells, line.attributes);
        text << line.euc_text;
    }
    number_blocks(document);
    document.header.last_block_records = static_cast<std::uint8_t>(slots_per_block(document.header));
    if (!write_file(argv[2], document_bytes(document)) || !text) {
        std::fprintf(stderr, "make_bench_document: cannot write the files\n");
        return 1;
    }
    return 0;
}
