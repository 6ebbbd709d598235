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
    // The block numbers in order (the first no higher than the end, or than the
    // last when no end is given): a count the document is held to, so that one
    // ending before it is damaged.
    bool block_count_known = false;
    std::uint8_t last_block_records = 0;
};

extern DocumentLayout document_layout;

// Where the document ended, when it ended before the walk was done with it: inside
// the header area, inside a block (its whole records are converted, a record cut
// by the end is not), at a block boundary before a known block count, or where
// the block holding a straddling attribute record should have begun; or on a
// read error.
struct DocumentEnd {
    bool early = false;
    std::uint16_t whole_blocks = 0;  // whole blocks read before the end
    int read_error = 0;              // the system's error number; 0 when the file just ended
};

extern DocumentEnd document_end;

// Each reads run_settings.document_stream and writes to the open text streams;
// they note in document_end a document that ends early. A document whose first
// piece cannot be read ends the run with status 1 and the system's reason.
void identify_document();
void read_document_header();
void walk_document_blocks();
// One line on standard error: the document ended early, after how many whole
// blocks of how many (when the count is known), with the system's reason when a
// read failed, and the text is incomplete.
void report_early_end();
