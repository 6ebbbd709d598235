// Shift-JIS text shown on a terminal whose locale is UTF-8 (decoded as CP932,
// through the table text/utf8_of_sjis works out at build time).
#pragma once
#include <string>
#include <string_view>

// Appends the UTF-8 form of one Shift-JIS character of one or two bytes; false,
// with nothing appended, when it does not decode.
bool append_utf8_of_sjis(std::string_view character, std::string& out);
// The UTF-8 form of Shift-JIS text; a character that does not decode shows as 〓.
std::string sjis_text_to_utf8(std::string_view text);
