#include "converter/document_walk.hpp"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "converter/line_conversion.hpp"
#include "converter/run_settings.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/system_reason.hpp"
#include "text/bounded_text.hpp"
#include "text/byte_run.hpp"

DocumentLayout document_layout;
DocumentEnd document_end;
WalkTally walk_tally;

namespace {

constexpr std::size_t header_piece_bytes = 256;
constexpr std::size_t block_bytes = 1024;
constexpr std::size_t record_capacity_bytes = 2 * 255 + 5;

// A byte of the header area: its piece (0 is the identification piece) and its
// offset in that piece.
struct HeaderByte {
    std::size_t piece;
    std::size_t at;
};

// Each document type: the mark its first bytes carry, how many header pieces
// come before the block area, which of them is the document header, where the
// record and line cell counts K and M stand, and what the console is told.
struct DocumentType {
    int number;
    std::string_view mark;
    std::size_t header_pieces;
    std::size_t document_header_piece;
    HeaderByte record_cells;
    HeaderByte line_cells;
    std::array<std::string_view, 2> console_lines;  // an empty second: one line only
};

constexpr std::array document_types{
    DocumentType{1, {"\xF0\xF2\xF2\xD6\xC1", 5} /* "0221A" in EBCDIC */, 3, 2, {2, 0x74}, {2, 0x75},
                 {tesk_message::type1_line, ""}},
    DocumentType{2, "OASYS", 4, 1, {0, 0x84}, {0, 0x86},
                 {tesk_message::type2_line, tesk_message::misconversion_warning}},
};

// Where the fields stand in the document header piece.
constexpr std::size_t last_block_records_at = 0x00;
constexpr std::size_t edition_at = 0x06;
constexpr std::size_t title_at = 0x0B;
constexpr std::size_t title_bytes = 50;  // 25 cells
constexpr std::size_t first_block_number_at = 0xFA;
constexpr std::size_t last_block_number_at = 0xFC;
constexpr std::size_t end_block_number_at = 0xFE;
constexpr std::size_t record_attribute_flag_from_end = 4;
constexpr std::size_t record_trailer_bytes = 5;

constexpr std::string_view reverse_red = "\x1b[7;31m";
constexpr std::string_view attributes_off = "\x1b[0m";
constexpr std::string_view line_wrap_on = "\x1b[?7h";

// The walk's buffers. The header pieces are read into the block buffer's first
// bytes; a block is copied there only where the input's buffer does not hold it whole.
std::array<std::uint8_t, block_bytes> block_buffer{};
std::array<std::uint8_t, record_capacity_bytes> line_buffer{};
std::array<std::uint8_t, record_capacity_bytes> attribute_buffer{};

// Notes the document's end where the walk still wanted bytes, with the read
// error that ended it, if any.
void note_early_end(std::uint16_t whole_blocks)
{
    if (document_end.early)
        return;
    document_end.early = true;
    document_end.whole_blocks = whole_blocks;
    document_end.read_error = read_error_of(run_settings.document_stream);
}

// The document's type, once identified, and the header pieces read so far.
const DocumentType* document_type = nullptr;
std::size_t header_pieces_read = 0;

// Reads the next header piece. Bytes missing at the end of a short document
// read as zeros; a header cut short is an early end.
void read_header_piece()
{
    const std::span<std::uint8_t> piece(block_buffer.data(), header_piece_bytes);
    std::fill(piece.begin(), piece.end(), 0);
    if (read_bytes(run_settings.document_stream, piece) < header_piece_bytes)
        note_early_end(0);
    ++header_pieces_read;
}


bool piece_starts_with(std::string_view mark)
{
    return std::equal(mark.begin(), mark.end(), block_buffer.begin(), [](char m, std::uint8_t b) {
        return static_cast<std::uint8_t>(m) == b;
    });
}

std::uint16_t big_endian_at(std::size_t at)
{
    return static_cast<std::uint16_t>(block_buffer[at] << 8 | block_buffer[at + 1]);
}

// K and M, when they stand in the piece just read.
void take_record_geometry()
{
    const std::size_t piece = header_pieces_read - 1;
    if (document_type->record_cells.piece == piece)
        document_layout.record_length = static_cast<std::uint16_t>(2 * block_buffer[document_type->record_cells.at] + 5);
    if (document_type->line_cells.piece == piece)
        document_layout.line_width = static_cast<std::uint16_t>(2 * block_buffer[document_type->line_cells.at]);
}

// Reads the header pieces of the identified document up to and including
// piece (0 the first), taking K and M where they stand.
void read_header_pieces_through(std::size_t piece)
{
    while (header_pieces_read <= piece) {
        read_header_piece();
        take_record_geometry();
    }
}

// A document whose first bytes cannot be read is not called "no OASYS document".
[[noreturn]] void refuse_unreadable_document()
{
    run_settings.document_stream = {};
    put_console_format(ConsoleStream::error, tesk_message::unreadable_document_format, text_of(run_settings.document_name),
                       system_reason(document_end.read_error));
    end_run(1);
}

// The message shows in reverse red, then the attributes and line wrap are put
// back; the sequences go to a terminal only.
[[noreturn]] void refuse_document()
{
    if (document_end.read_error != 0)
        refuse_unreadable_document();
    run_settings.document_stream = {};
    put_console_decoration(ConsoleStream::output, reverse_red);
    put_console_text(ConsoleStream::output, tesk_message::not_oasys_document);
    put_console_decoration(ConsoleStream::output, attributes_off);
    put_console_decoration(ConsoleStream::output, line_wrap_on);
    end_run(1);
}

// The title, always all 25 cells: converted with trimming off.
void convert_title()
{
    copy_run(block_buffer.data(), line_buffer.data(), title_at, title_bytes);
    std::fill_n(attribute_buffer.begin(), title_bytes, 0);
    const bool trimming = run_settings.trim_trailing_blanks;
    run_settings.trim_trailing_blanks = false;
    const std::string_view title = convert_line_record(line_buffer.data(), attribute_buffer.data(), title_bytes);
    run_settings.trim_trailing_blanks = trimming;
    std::span<char> bracketed(document_layout.bracketed_title);
    copy_text(bracketed, tesk_message::title_open);
    append_text(bracketed, title);
    append_text(bracketed, tesk_message::title_close);
}

void compute_block_count()
{
    const std::uint16_t first = big_endian_at(first_block_number_at);
    const std::uint16_t last = big_endian_at(last_block_number_at);
    const std::uint16_t end = big_endian_at(end_block_number_at);
    // Unsigned 16 bits: a number below the first wraps to a large count, which
    // the document is not held to.
    document_layout.block_count = static_cast<std::uint16_t>(end != 0 ? end - first : last - first + 1);
    // A header cut before its numbers gives zeros for them, no count.
    document_layout.block_count_known = !document_end.early && first <= (end != 0 ? end : last);
}

// Writes text to the temporary stream, then the output stream, as the mode asks.
void write_to_text_files(std::string_view text)
{
    if (run_settings.view_output)
        write_text(run_settings.temporary_stream, text);
    if (run_settings.lod_output)
        write_text(run_settings.output_stream, text);
}

std::string header_line_text;

void format_header_line()
{
    header_line_text = splice_message(tesk_message::header_line_format, text_of(document_layout.bracketed_title),
                                      int{document_layout.edition}, int{document_layout.line_width});
}

void put_header_line()
{
    const std::string_view text = header_line_text;
    put_console_text(ConsoleStream::output, text);
    // The header line goes to the output file first, then to the temporary file.
    if (run_settings.lod_output)
        write_text(run_settings.output_stream, text);
    if (run_settings.view_output)
        write_text(run_settings.temporary_stream, text);
}

// The walk through the block area.
struct Walk {
    std::size_t line_bytes = 0;     // the cells of a line, in bytes
    std::uint16_t blocks_read = 0;  // skipped blocks and an attribute record's block included
    std::size_t slot = 0;
    std::size_t slots_held = 0;  // the whole slots of the block read: fewer in a block cut by the end of the document
    std::size_t slots_walked = 0;  // of those, the ones walked: in the last block no more than last_block_records
    const std::uint8_t* block = nullptr;  // the block read, where it stands in the input's buffer or in block_buffer
    // Where the lines go, settled before the first: the text file each is
    // converted into (nullptr when the document has no text lines), and whether
    // its UTF-8 form is written there straight from the cells.
    TextOutput* lines_output = nullptr;
    bool utf8_lines = false;
};

Walk walk;

bool in_last_block()
{
    return walk.blocks_read >= document_layout.block_count;
}

// Reads the next block, in place where the input's buffer holds it whole; false
// when not a byte of it comes. A block of fewer
// than 1024 bytes is the document's cut end: its bytes are kept for their whole
// records, zeros behind them, and the end is noted. An end exactly at a block
// boundary is the walk's normal end, unless a read error caused it or the
// document has a known block count it has not reached (a copy cut at a sector
// boundary).
bool read_block()
{
    walk.block = take_bytes_in_place(run_settings.document_stream, block_bytes);
    std::size_t got = block_bytes;
    if (walk.block == nullptr) {
        got = read_bytes(run_settings.document_stream, block_buffer);
        std::fill(block_buffer.begin() + static_cast<std::ptrdiff_t>(got), block_buffer.end(), 0);
        walk.block = block_buffer.data();
    }
    walk.slots_held = got / document_layout.record_length;
    walk.slots_walked = 0;
    const bool count_unmet = document_layout.block_count_known && walk.blocks_read < document_layout.block_count;
    if (got < block_bytes && (got > 0 || read_error_of(run_settings.document_stream) != 0 || count_unmet))
        note_early_end(walk.blocks_read);
    if (got == 0)
        return false;
    ++walk.blocks_read;
    ++walk_tally.blocks_read;
    walk.slots_walked = in_last_block() ? std::min<std::size_t>(walk.slots_held, document_layout.last_block_records)
                                        : walk.slots_held;
    return true;
}

bool is_skipped_block()
{
    return walk.block[0] == 0xFF && (walk.block[1] == 0xFF || walk.block[1] == 0xFE);
}

bool slot_fits(std::size_t slot)
{
    return (slot + 1) * document_layout.record_length <= block_bytes;
}

// The slot is whole in the block read: always in a whole block, only before the
// cut in the document's cut end.
bool slot_held(std::size_t slot)
{
    return slot < walk.slots_held;
}

void copy_slot(std::uint8_t* destination)
{
    copy_run(walk.block, destination, walk.slot * document_layout.record_length, document_layout.record_length);
    ++walk.slot;
}

// The attribute record in the slot after the line; when the line took the
// block's last slot, it is slot 0 of the next block. An attribute record that
// the document's end cuts or leaves out reads as zeros, and ends the walk.
void take_attribute_record()
{
    if (!slot_fits(walk.slot)) {
        if (!read_block()) {
            note_early_end(walk.blocks_read);
            std::fill_n(attribute_buffer.begin(), document_layout.record_length, 0);
            return;
        }
        walk.slot = 0;
    }
    if (!slot_held(walk.slot)) {
        std::fill_n(attribute_buffer.begin(), document_layout.record_length, 0);
        return;
    }
    copy_slot(attribute_buffer.data());
}

// A line record taken from the block: its cells, and its attributes or nullptr
// for a line without an attribute record (all zero).
struct LineRecord {
    const std::uint8_t* cells = nullptr;
    const std::uint8_t* attributes = nullptr;
};

// A line is converted where it stands in the block, with its attribute
// record, if it has one, when that is whole in the same block. Otherwise the
// line is copied out first: the next block, read for its attribute record,
// takes this one's place.
LineRecord take_line_record()
{
    const std::size_t record_length = document_layout.record_length;
    const std::uint8_t* record = walk.block + walk.slot * record_length;
    const bool with_attributes = record[record_length - record_attribute_flag_from_end] == 1;
    if (!with_attributes || slot_held(walk.slot + 1)) {
        walk.slot += with_attributes ? 2 : 1;
        return {record, with_attributes ? record + record_length : nullptr};
    }
    copy_slot(line_buffer.data());
    take_attribute_record();
    return {line_buffer.data(), attribute_buffer.data()};
}

// A line that holds a line feed (an external character can give one) goes the
// way of every other text, its line feeds written as its file writes them.
void write_text_with_line_feed(LineRecord record)
{
    const std::string_view text = convert_line_record(record.cells, record.attributes, walk.line_bytes);
    write_to_text_files(text);
    write_to_text_files("\n");
}

// The UTF-8 form of the line is converted straight into the text file's buffer.
void convert_and_write_utf8_line(LineRecord record, TextOutput& output)
{
    const std::span<char> room = formed_line_room(output, utf8_line_text_room_bytes);
    const ConvertedUtf8Line line = convert_line_record_utf8_into(record.cells, record.attributes, walk.line_bytes,
                                                                 room.first<utf8_line_text_room_bytes>());
    if (line.holds_line_feed) {
        write_text_with_line_feed(record);
        return;
    }
    end_formed_line_in_room(output, line.text.size(), line.geta_marks);
}

// The line is converted straight into the buffer of the first text file and
// copied to the second.
void convert_and_write_line(LineRecord record)
{
    if (walk.lines_output == nullptr)
        return;
    ++walk_tally.lines;
    TextOutput& first = *walk.lines_output;
    if (walk.utf8_lines) {
        convert_and_write_utf8_line(record, first);
        return;
    }
    const std::span<char> room = line_room(first, line_text_room_bytes);
    const ConvertedLine line = convert_line_record_into(record.cells, record.attributes, walk.line_bytes,
                                                        room.first<line_text_room_bytes>());
    if (line.holds_line_feed) {
        write_text_with_line_feed(record);
        return;
    }
    end_line_in_room(first, line.text.size());
    if (run_settings.view_output && run_settings.lod_output)
        write_line(run_settings.output_stream, line.text);
}

// The lines go to the first text file (the temporary file, when it is
// written): in its UTF-8 form straight from the cells when it is the only one.
void settle_lines_output()
{
    if (document_layout.line_width == 0)
        return;
    TextOutput& first = run_settings.view_output ? run_settings.temporary_stream : run_settings.output_stream;
    walk.lines_output = &first;
    walk.utf8_lines = first.form.encoding == TextEncoding::utf8 && !(run_settings.view_output && run_settings.lod_output);
}

// Walks the slots of the block in the buffer, as far as they are held. In the
// last block only last_block_records slots are taken, attribute records
// counted, but always one.
void walk_block()
{
    walk.slot = 0;
    if (!slot_held(walk.slot))
        return;
    do
        convert_and_write_line(take_line_record());
    while (walk.slot < walk.slots_walked);
}

}  // namespace

FilledMessage early_end_reason(const FilledMessage& read_error)
{
    const int read = document_end.whole_blocks;
    const FilledMessage blocks_read =
        document_layout.block_count_known
            ? fill_message(tesk_message::blocks_read_format, int{document_layout.block_count}, read)
            : fill_message(tesk_message::blocks_read_uncounted_format, read);
    if (document_end.read_error == 0)
        return fill_message(tesk_message::early_end_reason_format, blocks_read);
    return fill_message(tesk_message::read_error_reason_format, read_error, blocks_read);
}

void report_early_end()
{
    const std::string_view document = text_of(run_settings.document_name);
    if (document_end.read_error == 0) {
        put_console_format(ConsoleStream::error, tesk_message::early_end_format, document, early_end_reason({}));
        return;
    }
    put_console_format(ConsoleStream::error, tesk_message::read_error_format, document,
                       early_end_reason(outside_text(system_reason(document_end.read_error))));
}

void read_identification()
{
    document_end = {};
    walk_tally = {};
    header_pieces_read = 0;
    document_type = nullptr;
    document_layout.type = 0;
    read_header_piece();
    const auto known = std::find_if(document_types.begin(), document_types.end(),
                                    [](const DocumentType& type) { return piece_starts_with(type.mark); });
    if (known == document_types.end())
        return;
    document_type = &*known;
    document_layout.type = document_type->number;
    take_record_geometry();
}

void identify_document()
{
    read_identification();
    if (document_type == nullptr)
        refuse_document();
    for (const std::string_view line : document_type->console_lines)
        if (!line.empty())
            put_console_text(ConsoleStream::output, line);
}

void read_header_fields()
{
    read_header_pieces_through(document_type->document_header_piece);
    document_layout.edition = block_buffer[edition_at];
    convert_title();
    compute_block_count();
    document_layout.last_block_records = block_buffer[last_block_records_at];
    format_header_line();
    // The pieces behind the document header are passed over, so that reading
    // ends where the block area begins.
    read_header_pieces_through(document_type->header_pieces - 1);
}

std::string_view header_line()
{
    return header_line_text;
}

void read_document_header()
{
    read_header_fields();
    put_header_line();
}

void write_closing_lines(TextOutput& output, std::string_view document_name)
{
    if (document_layout.line_width == 0)
        write_name_message(output, tesk_message::no_text_lines_notice_format, document_name);
    write_name(output, document_name);
    write_text(output, "\n");
}

void walk_document_blocks()
{
    // The external characters were taken as the title was converted.
    walk = {};
    // A line holds only its record's cells, however wide the document says its
    // lines are: the positions past them are no part of the record.
    walk.line_bytes = std::min<std::size_t>(document_layout.line_width,
                                            document_layout.record_length - record_trailer_bytes);
    settle_lines_output();
    // After an early end (a cut header included) nothing more is read.
    while (!document_end.early && read_block()) {
        if (is_skipped_block())
            continue;  // a skipped block still counts, and the next block is always read
        walk_block();
        if (in_last_block())
            return;
    }
}
