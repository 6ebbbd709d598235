// The OASYS document: identification, header and the walk through its blocks.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text_mode.hpp"
#include "text/message_format.hpp"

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
    // last when no end is given) and read whole: a count the document is held
    // to, so that one ending before it is damaged.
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

// What the walk went through: the lines it converted, the blocks it read
// (skipped blocks and an attribute record's block included).
struct WalkTally {
    std::uint64_t lines = 0;
    std::uint64_t blocks_read = 0;
};

extern WalkTally walk_tally;

// Each reads run_settings.document_stream and notes in document_end a document
// that ends early.
// read_identification sets document_layout.type, 0 for a file that is no OASYS
// document (or whose first piece cannot be read: document_end says so), and
// prints nothing. identify_document does it for tesk: it prints the type lines,
// and for a file that is no document ends the run with status 1 and the red
// message, or the system's reason when its first piece cannot be read.
void read_identification();
void identify_document();
// read_header_fields completes document_layout and the header line, and prints
// and writes nothing; read_document_header does it for tesk, then prints the
// header line and writes it to the open text streams.
void read_header_fields();
void read_document_header();
// The header line of the text, its line feed included, once the header is read.
std::string_view header_line();
// Converts every line record of the document whose header was read (its title
// converted takes the external characters) and writes it to the open text streams.
void walk_document_blocks();
// The last lines of a converted text: the notice for a document without text
// lines, then the document's name.
void write_closing_lines(TextOutput& output, std::string_view document_name);
// Why a document ended early, with how far it was read (the whole blocks of
// its block count, or the whole blocks alone where the count is not known);
// read_error is the reason of a read error (none when the file just ended).
FilledMessage early_end_reason(const FilledMessage& read_error);
// One line on standard error: the document ended early, after how many whole
// blocks of how many (when the count is known), with the system's reason when a
// read failed, and the text is incomplete.
void report_early_end();
