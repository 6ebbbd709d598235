/*
 * Converts Shift-JIS to UTF-8, one character or a whole text, through the same converter.
 */
#include "platform/sjis_to_utf8.hpp"

#include "text/sjis_characters.hpp"
#include "text/utf8_of_sjis.hpp"

bool append_utf8_of_sjis(std::string_view character, std::string& out)
{
    const std::size_t start = out.size();
    // The bytes 81 AC are a genuine 〓, so their mark is no failure.
    if (append_utf8_of_sjis_text(character, out).geta_marks == 0 || character == "\x81\xAC")
        return true;
    out.resize(start);
    return false;
}

std::string sjis_text_to_utf8(std::string_view text)
{
    std::string out;
    append_utf8_of_sjis_text(text, out);
    return out;
}
