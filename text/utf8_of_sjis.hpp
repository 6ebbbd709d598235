// Shift-JIS text in its UTF-8 form, decoded as CP932 (the code page Japanese
// text uses today: NEC and IBM characters, ～ as U+FF5E) through a table worked
// out at build time. Each code without a character becomes 〓 (U+3013).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The most bytes the UTF-8 form takes for each byte of Shift-JIS (a half-width
// katakana, one byte, is three in UTF-8), and the room behind the last byte
// that utf8_of_sjis_into may write to (its steps write four bytes at a time).
inline constexpr std::size_t utf8_bytes_a_sjis_byte = 3;
inline constexpr std::size_t utf8_write_slack_bytes = 3;

struct Utf8Written {
    std::size_t bytes = 0;       // UTF-8 bytes written
    std::size_t geta_marks = 0;  // 〓 written, for codes without a character or as themselves
};

// Writes the UTF-8 form of sjis to out, which holds at least
// utf8_bytes_a_sjis_byte * sjis.size() + utf8_write_slack_bytes bytes. A lead
// byte pairs only with a byte that can trail it; one that stands alone is a
// code without a character.
Utf8Written utf8_of_sjis_into(std::string_view sjis, char* out);
// The same, appended to out.
Utf8Written append_utf8_of_sjis_text(std::string_view sjis, std::string& out);
// The 〓 in Shift-JIS text: the geta marks utf8_of_sjis_into would count.
std::size_t geta_marks_in_sjis(std::string_view sjis);

// The 〓 in UTF-8 text.
std::size_t geta_marks_in_utf8(std::string_view utf8);

// True when text is well-formed UTF-8: no stray or missing continuation byte, no
// overlong form, no surrogate, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view text);
// A name (of a file, of a member) in UTF-8: as it stands when it is UTF-8
// already, else decoded as CP932.
Utf8Written append_utf8_of_name(std::string_view name, std::string& out);
