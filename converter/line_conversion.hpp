// One line record (or the title) of cells into one line of Shift-JIS text, or of
// its UTF-8 form.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Room for a converted line: 255 cells of at most 4 bytes each. Each cell is
// written as 4 bytes, so the room behind the text holds what is left of them.
inline constexpr std::size_t line_text_room_bytes = 255 * 4;

struct ConvertedLine {
    std::string_view text;
    bool holds_line_feed = false;  // which text mode writes as CR LF
};

// Takes external_chars as they stand now for the lines that
// convert_line_record_into converts: what to write for each external
// character is worked out once, not once a cell.
void take_external_chars();

// Converts width bytes of record (width even) with the parallel attribute bytes
// into room; attributes nullptr stands for all zero (no attribute record).
// Reads run_settings.write_voiced_marks and run_settings.trim_trailing_blanks,
// and the external characters as the last take_external_chars took them. The
// text ends at its first zero byte.
ConvertedLine convert_line_record_into(const std::uint8_t* record, const std::uint8_t* attributes, std::size_t width,
                                       std::span<char, line_text_room_bytes> room);

// Room for a line in its UTF-8 form: 255 cells of at most 12 bytes each (a pair
// of two marked kana is four half-width kana), and the bytes that the last
// cell's stores write past its text.
inline constexpr std::size_t utf8_line_text_room_bytes = 255 * 12 + 8;

struct ConvertedUtf8Line {
    std::string_view text;
    bool holds_line_feed = false;  // which the caller writes through the Shift-JIS form
    std::size_t geta_marks = 0;    // 〓 in the text, codes without a character among them
};

// As convert_line_record_into, the text in its UTF-8 form (as utf8_of_sjis_into
// decodes the Shift-JIS line), written straight from the cells.
ConvertedUtf8Line convert_line_record_utf8_into(const std::uint8_t* record, const std::uint8_t* attributes,
                                                std::size_t width, std::span<char, utf8_line_text_room_bytes> room);

// As convert_line_record_into, with external_chars as they stand now; the text
// lives in a buffer of the conversion's own until the next call.
std::string_view convert_line_record(const std::uint8_t* record, const std::uint8_t* attributes, std::size_t width);
