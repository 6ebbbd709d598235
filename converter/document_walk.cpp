#include "converter/document_walk.hpp"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

#include "converter/line_conversion.hpp"
#include "converter/run_settings.hpp"
#include "platform/console_text.hpp"
#include "text/bounded_text.hpp"
#include "text/kanji_codes.hpp"

DocumentLayout document_layout;

namespace {

constexpr std::size_t header_piece_bytes = 256;
constexpr std::size_t block_bytes = 1024;
constexpr std::size_t line_buffer_bytes = 1024;
constexpr std::size_t attribute_buffer_bytes = 1024;  // a record is at most 515 bytes, a line 510
constexpr std::size_t header_line_capacity_bytes = 160;

constexpr std::string_view type1_mark{"\xF0\xF2\xF2\xD6\xC1", 5};  // "0221A" in EBCDIC
constexpr std::string_view type2_mark{"OASYS"};

// Where the fields stand: in the identification piece, then in the header piece.
constexpr std::size_t type2_record_cells_at = 0x84;
constexpr std::size_t type2_line_cells_at = 0x86;
constexpr std::size_t last_block_records_at = 0x00;
constexpr std::size_t edition_at = 0x06;
constexpr std::size_t title_at = 0x0B;
constexpr std::size_t title_bytes = 50;  // 25 cells
constexpr std::size_t type1_record_cells_at = 0x74;
constexpr std::size_t type1_line_cells_at = 0x75;
constexpr std::size_t first_block_number_at = 0xFA;
constexpr std::size_t last_block_number_at = 0xFC;
constexpr std::size_t end_block_number_at = 0xFE;
constexpr std::size_t record_attribute_flag_from_end = 4;

// Shift-JIS texts.
constexpr std::string_view type1_line = " type 1 OASYS binary document\n";
constexpr std::string_view type2_line = " type 2 OASYS binary document\n";
// " 誤変換をする場合がありますが処理を続けます。\n\n"
constexpr std::string_view misconversion_warning =
    " \x8C\xEB\x95\xCF\x8A\xB7\x82\xF0\x82\xB7\x82\xE9\x8F\xEA\x8D\x87\x82\xAA\x82\xA0\x82\xE8\x82\xDC"
    "\x82\xB7\x82\xAA\x8F\x88\x97\x9D\x82\xF0\x91\xB1\x82\xAF\x82\xDC\x82\xB7\x81\x42\n\n";
// "\nＯＡＳＹＳ文書ではありません。\n"
constexpr std::string_view not_oasys_message =
    "\n\x82\x6E\x82\x60\x82\x72\x82\x78\x82\x72\x95\xB6\x8F\x91\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC"
    "\x82\xB9\x82\xF1\x81\x42\n";
constexpr std::string_view reverse_red = "\x1b[7;31m";
constexpr std::string_view attributes_off = "\x1b[0m";
constexpr std::string_view line_wrap_on = "\x1b[?7h";
constexpr std::string_view title_open = "\x81\x77";   // 『
constexpr std::string_view title_close = "\x81\x78";  // 』
// "%s  第%d版  %d半角文字／行\n"
constexpr const char* header_line_format = "%s  \x91\xE6%d\x94\xC5  %d\x94\xBC\x8A\x70\x95\xB6\x8E\x9A\x81\x5E\x8D\x73\n";

// The walk's buffers. The header pieces are read into the block buffer's first bytes.
std::array<std::uint8_t, block_bytes> block_buffer{};
std::array<std::uint8_t, line_buffer_bytes> line_buffer{};
std::array<std::uint8_t, attribute_buffer_bytes> attribute_buffer{};

// Reads one header piece. Bytes missing at the end of a short document read as zeros.
void read_header_piece()
{
    const std::span<std::uint8_t> piece(block_buffer.data(), header_piece_bytes);
    std::fill(piece.begin(), piece.end(), 0);
    read_bytes(run_settings.document_stream, piece);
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

void set_record_geometry(std::uint8_t record_cells, std::uint8_t line_cells)
{
    document_layout.record_length = static_cast<std::uint16_t>(2 * record_cells + 5);
    document_layout.line_width = static_cast<std::uint16_t>(2 * line_cells);
}

[[noreturn]] void refuse_document()
{
    run_settings.document_stream = {};
    put_console_bytes(ConsoleStream::output, reverse_red);
    put_console_text(ConsoleStream::output, not_oasys_message);
    put_console_bytes(ConsoleStream::output, attributes_off);
    put_console_bytes(ConsoleStream::output, line_wrap_on);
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
    copy_text(bracketed, title_open);
    append_text(bracketed, title);
    append_text(bracketed, title_close);
}

void compute_block_count()
{
    const std::uint16_t first = big_endian_at(first_block_number_at);
    const std::uint16_t last = big_endian_at(last_block_number_at);
    const std::uint16_t end = big_endian_at(end_block_number_at);
    // Unsigned 16 bits: a number below the first wraps to a large count.
    document_layout.block_count = static_cast<std::uint16_t>(end != 0 ? end - first : last - first + 1);
}

// Writes text to the temporary stream, then the output stream, as the mode asks.
void write_to_text_files(std::string_view text)
{
    if (run_settings.view_output)
        write_text(run_settings.temporary_stream, text);
    if (run_settings.lod_output)
        write_text(run_settings.output_stream, text);
}

void put_header_line()
{
    std::array<char, header_line_capacity_bytes> line{};
    std::snprintf(line.data(), line.size(), header_line_format, document_layout.bracketed_title.data(),
                  int{document_layout.edition}, int{document_layout.line_width});
    const std::string_view text = text_of(line);
    put_console_text(ConsoleStream::output, text);
    // The header line goes to the output file first, then to the temporary file.
    if (run_settings.lod_output)
        write_text(run_settings.output_stream, text);
    if (run_settings.view_output)
        write_text(run_settings.temporary_stream, text);
}

// The walk through the block area.
struct Walk {
    std::uint16_t blocks_read = 0;  // skipped blocks and an attribute record's block included
    std::size_t slot = 0;
};

Walk walk;

// Reads the next whole block; false when fewer than 1024 bytes come. Nothing
// of a partial block is kept.
bool read_block()
{
    if (read_bytes(run_settings.document_stream, block_buffer) < block_bytes) {
        block_buffer.fill(0);
        return false;
    }
    ++walk.blocks_read;
    return true;
}

bool is_skipped_block()
{
    return block_buffer[0] == 0xFF && (block_buffer[1] == 0xFF || block_buffer[1] == 0xFE);
}

bool slot_fits(std::size_t slot)
{
    return (slot + 1) * document_layout.record_length <= block_bytes;
}

void copy_slot(std::uint8_t* destination)
{
    copy_run(block_buffer.data(), destination, walk.slot * document_layout.record_length, document_layout.record_length);
    ++walk.slot;
}

// The attribute record in the slot after the line; when the line took the
// block's last slot, it is slot 0 of the next block, and a document that ends
// there ends the run.
void take_attribute_record()
{
    if (!slot_fits(walk.slot)) {
        if (!read_block())
            end_run(1);
        walk.slot = 0;
    }
    copy_slot(attribute_buffer.data());
}

// The attributes of the line taken: the attribute buffer, or nullptr for a
// line without an attribute record (all zero).
const std::uint8_t* take_line_record()
{
    copy_slot(line_buffer.data());
    if (line_buffer[document_layout.record_length - record_attribute_flag_from_end] != 1)
        return nullptr;
    take_attribute_record();
    return attribute_buffer.data();
}

// The line is converted straight into the buffer of the first text file and
// copied to the second. A line that holds a line feed (an external character can
// give one) goes the way of every other text, its line feed written as CR LF.
void convert_and_write_line(const std::uint8_t* attributes)
{
    if (document_layout.line_width == 0)
        return;
    TextOutput& first = run_settings.view_output ? run_settings.temporary_stream : run_settings.output_stream;
    const std::span<char> room = line_room(first, line_text_room_bytes);
    const ConvertedLine line = convert_line_record_into(line_buffer.data(), attributes, document_layout.line_width,
                                                        room.first<line_text_room_bytes>());
    if (line.holds_line_feed) {
        const std::string_view text = convert_line_record(line_buffer.data(), attributes, document_layout.line_width);
        write_to_text_files(text);
        write_to_text_files("\n");
        return;
    }
    end_line_in_room(first, line.text.size());
    if (run_settings.view_output && run_settings.lod_output)
        write_line(run_settings.output_stream, line.text);
}

bool in_last_block()
{
    return walk.blocks_read >= document_layout.block_count;
}

// Walks the slots of the block in the buffer. In the last block only
// last_block_records slots are taken, attribute records counted, but always one.
void walk_block()
{
    walk.slot = 0;
    while (slot_fits(walk.slot)) {
        convert_and_write_line(take_line_record());
        if (in_last_block() && walk.slot >= document_layout.last_block_records)
            return;
    }
}

}  // namespace

void identify_document()
{
    read_header_piece();
    if (piece_starts_with(type1_mark)) {
        document_layout.type = 1;
        put_console_text(ConsoleStream::output, type1_line);
        read_header_piece();
    } else if (piece_starts_with(type2_mark)) {
        document_layout.type = 2;
        put_console_text(ConsoleStream::output, type2_line);
        put_console_text(ConsoleStream::output, misconversion_warning);
        set_record_geometry(block_buffer[type2_record_cells_at], block_buffer[type2_line_cells_at]);
    } else {
        refuse_document();
    }
}

void read_document_header()
{
    read_header_piece();
    if (document_layout.type == 1)
        set_record_geometry(block_buffer[type1_record_cells_at], block_buffer[type1_line_cells_at]);
    document_layout.edition = block_buffer[edition_at];
    convert_title();
    compute_block_count();
    document_layout.last_block_records = block_buffer[last_block_records_at];
    put_header_line();
    if (document_layout.type == 2) {
        read_header_piece();
        read_header_piece();
    }
}

void walk_document_blocks()
{
    // Past the record the line and attribute buffers hold zeros, for a line
    // width wider than the record.
    line_buffer.fill(0);
    attribute_buffer.fill(0);
    take_external_chars();
    walk = {};
    while (read_block()) {
        if (is_skipped_block())
            continue;  // a skipped block still counts, and the next block is always read
        walk_block();
        if (in_last_block())
            return;
    }
}
