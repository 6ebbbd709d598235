// The OASYS document: identification, header and the walk through its blocks.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// "『", a converted title of at most 100 bytes, "』" and a zero byte.
inline constexpr std::size_t bracketed_title_capacity_bytes = 105;

struct DocumentLayout {
    int type = 0;                       // 1 or 2
    std::uint16_t record_length = 0;    // 2K + 5 bytes
    std::uint16_t line_width = 0;       // 2M half-width columns; 0: no text lines
    std::uint8_t edition = 0;
    std::array<char, bracketed_title_capacity_bytes> bracketed_title{};
    std::uint16_t block_count = 0;
    std::uint8_t last_block_records = 0;
};

extern DocumentLayout document_layout;

// Each reads run_settings.document_stream and writes to the open text streams.
void identify_document();
void read_document_header();
void walk_document_blocks();
