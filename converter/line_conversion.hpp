// One line record (or the title) of cells into one line of Shift-JIS text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// Converts width bytes of record (width even) with the parallel attribute bytes.
// Reads run_settings.write_voiced_marks, run_settings.trim_trailing_blanks and
// external_chars. The text ends at its first zero byte; it lives in a buffer of
// the conversion's own until the next call.
std::string_view convert_line_record(const std::uint8_t* record, const std::uint8_t* attributes, std::size_t width);
