// The OASYS document: identification, header and the walk through its blocks.
#pragma once
#include <array>
#include <cstdint>

struct DocumentLayout {
    int type = 0;                       // 1 or 2
    std::uint16_t record_length = 0;    // 2K + 5 bytes
    std::uint16_t line_width = 0;       // 2M half-width columns; 0: no text lines
    std::uint8_t edition = 0;
    std::array<char, 105> bracketed_title{};  // "『" + at most 100 bytes + "』" + zero
    std::uint16_t block_count = 0;
    std::uint8_t last_block_records = 0;
};

extern DocumentLayout document_layout;

// Each reads run_settings.document_stream and writes to the open text streams.
void identify_document();
void read_document_header();
void walk_document_blocks();
