// Google Benchmark of the line conversion, as the walk calls it, over the
// benchmark documents' mixes of lines, with the external characters set as the
// shipped definition file sets them, voiced marks written and trailing blanks
// trimmed (tesk -c), in the Shift-JIS form and in the UTF-8 form (tesk-export).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_lines.hpp"
#include "converter/external_chars.hpp"
#include "converter/line_conversion.hpp"
#include "converter/run_settings.hpp"

namespace {

// Line records as the walk hands them over: M cells, full-width spaces after the
// text, and attributes only for a line with an attribute record.
struct PreparedLine {
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> attributes;
};

// Enough lines to hold every kind of the mix several times.
constexpr std::size_t prepared_line_count = 100;
constexpr std::size_t line_width_bytes = 2 * bench_line_cells;

PreparedLine prepared_line(BenchMix mix, std::size_t n)
{
    const BenchLine line = bench_line(mix, n);
    PreparedLine prepared{line.cells, line.attributes};
    for (std::size_t at = prepared.record.size(); at < line_width_bytes; ++at)
        prepared.record.push_back(0x21);
    if (!prepared.attributes.empty())
        prepared.attributes.resize(line_width_bytes, 0);
    return prepared;
}

// Row 0x28 cells 0x21-0x40: the ruled lines of the same code; elsewhere the geta mark.
void set_shipped_external_chars()
{
    for (int group = 0; group < ext_group_count; ++group) {
        for (int entry = 0; entry < ext_entry_count; ++entry) {
            const int cell = 0x20 + entry;
            const bool ruled = group == 0 && cell >= 0x21 && cell <= 0x40;
            external_chars.ext_char_kind[group][entry] = ext_kind_jis;
            external_chars.ext_char_first[group][entry] = ruled ? 0x28 : 0x22;
            external_chars.ext_char_second[group][entry] = ruled ? cell : 0x2E;
        }
    }
}

// The line conversions measured: the Shift-JIS form (tesk -c) and the UTF-8 form
// (tesk-export), each the bytes of its text.
enum class LineForm { shift_jis, utf8 };

template <LineForm form>
std::size_t converted_bytes(const std::uint8_t* record, const std::uint8_t* attributes)
{
    if constexpr (form == LineForm::shift_jis) {
        static std::array<char, line_text_room_bytes> room{};
        const ConvertedLine converted = convert_line_record_into(record, attributes, line_width_bytes, room);
        benchmark::DoNotOptimize(converted);
        return converted.text.size();
    } else {
        static std::array<char, utf8_line_text_room_bytes> room{};
        const ConvertedUtf8Line converted = convert_line_record_utf8_into(record, attributes, line_width_bytes, room);
        benchmark::DoNotOptimize(converted);
        return converted.text.size();
    }
}

// Each mix of bench_mix_names: its lines converted as the walk hands them over,
// with the output bytes a second beside the input's.
template <LineForm form>
void convert_line_records(benchmark::State& state, BenchMix mix)
{
    std::vector<PreparedLine> lines;
    for (std::size_t n = 0; n < prepared_line_count; ++n)
        lines.push_back(prepared_line(mix, n));
    set_shipped_external_chars();
    take_external_chars();
    run_settings.write_voiced_marks = true;
    run_settings.trim_trailing_blanks = true;
    std::size_t output_bytes = 0;
    for (auto _ : state) {
        for (const PreparedLine& line : lines) {
            const std::uint8_t* attributes = line.attributes.empty() ? nullptr : line.attributes.data();
            output_bytes += converted_bytes<form>(line.record.data(), attributes);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(lines.size() * line_width_bytes));
    state.counters["output"] = benchmark::Counter(static_cast<double>(output_bytes), benchmark::Counter::kIsRate,
                                                  benchmark::Counter::kIs1024);
}

}  // namespace

int main(int argc, char** argv)
{
    for (const BenchMixName& named : bench_mix_names) {
        benchmark::RegisterBenchmark(("convert_line_record/" + std::string(named.name)).c_str(),
                                     convert_line_records<LineForm::shift_jis>, named.mix);
        benchmark::RegisterBenchmark(("convert_line_record_utf8/" + std::string(named.name)).c_str(),
                                     convert_line_records<LineForm::utf8>, named.mix);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
