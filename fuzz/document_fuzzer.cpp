// A document's conversion from arbitrary bytes: identification, header, the
// block walk and every line conversion. The last byte chooses the settings
// (voiced marks, trimming, which text files are written, and the UTF-8 form of
// the one file when only one is), so that a whole
// document less its last byte is a seed; the bytes before it are the document. The external-character tables hold a spread of kinds and values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>

#include "converter/document_walk.hpp"
#include "converter/external_chars.hpp"
#include "converter/run_settings.hpp"
#include "fuzz/run_end_for_fuzzing.hpp"

namespace {

void fill_external_chars()
{
    for (int group = 0; group < ext_group_count; ++group) {
        for (int entry = 0; entry < ext_entry_count; ++entry) {
            const unsigned mix = static_cast<unsigned>(group * ext_entry_count + entry) * 2654435761u;
            external_chars.ext_char_kind[group][entry] = entry % 3 == 0 ? ext_kind_raw : ext_kind_jis;
            external_chars.ext_char_first[group][entry] = static_cast<std::uint16_t>(mix >> 16);
            external_chars.ext_char_second[group][entry] = static_cast<std::uint16_t>(mix);
        }
    }
}

void choose_settings(std::uint8_t choice)
{
    run_settings.write_voiced_marks = (choice & 1) != 0;
    run_settings.trim_trailing_blanks = (choice & 2) != 0;
    run_settings.lod_output = (choice & 4) != 0;
    run_settings.view_output = (choice & 8) != 0 || !run_settings.lod_output;
    if (run_settings.lod_output)
        run_settings.output_stream = create_text_output("/dev/null");
    // The UTF-8 form is written as tesk-export writes it: one file, lines straight from the cells.
    if (run_settings.lod_output && !run_settings.view_output && (choice & 16) != 0)
        run_settings.output_stream = attach_text_output(open("/dev/null", O_WRONLY | O_CLOEXEC),
                                                        TextForm{TextEncoding::utf8, false, true});
    if (run_settings.view_output)
        run_settings.temporary_stream = create_text_output("/dev/null");
}

// The document's bytes, handed out as a pulled source hands out a member's.
struct FuzzedBytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
};

std::ptrdiff_t pull_fuzzed_bytes(void* state, char* into, std::size_t bytes)
{
    auto& fuzzed = *static_cast<FuzzedBytes*>(state);
    const std::size_t count = std::min(bytes, fuzzed.size - fuzzed.at);
    std::memcpy(into, fuzzed.data + fuzzed.at, count);
    fuzzed.at += count;
    return static_cast<std::ptrdiff_t>(count);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fill_external_chars();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    choose_settings(data[size - 1]);
    document_layout = DocumentLayout{};
    FuzzedBytes fuzzed{data, size - 1, 0};
    run_settings.document_stream = open_pulled_input(PulledSource{&fuzzed, pull_fuzzed_bytes});
    run_fuzzed([] {
        identify_document();
        read_document_header();
        walk_document_blocks();
    });
    run_settings.document_stream = {};  // its source is gone with this call
    return 0;
}
