/*
 * Maps the locale's character set name to an encoding and keeps it in one variable, which later
 * queries read without looking at the locale again.
 */
#include "platform/terminal_encoding.hpp"

#include <array>
#include <clocale>
#include <langinfo.h>
#include <span>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 2> utf8_codesets{"UTF-8", "utf8"};
// Character sets whose terminals show Shift-JIS bytes as they stand.
constexpr std::array<std::string_view, 5> shift_jis_codesets{"SHIFT_JIS", "SJIS", "CP932", "SHIFT-JIS", "WINDOWS-31J"};

TerminalEncoding decided_encoding = TerminalEncoding::ascii;

// The match is exact, case included: "utf8" is found, "utf-8" is not and ends as ascii.
bool names_codeset(std::span<const std::string_view> names, std::string_view codeset)
{
    for (const std::string_view name : names)
        if (name == codeset)
            return true;
    return false;
}

TerminalEncoding encoding_of_codeset(const char* codeset)
{
    // A string_view must not be made from a null pointer.
    if (codeset == nullptr)
        return TerminalEncoding::ascii;
    if (names_codeset(utf8_codesets, codeset))
        return TerminalEncoding::utf8;
    if (names_codeset(shift_jis_codesets, codeset))
        return TerminalEncoding::shift_jis;
    return TerminalEncoding::ascii;
}

}  // namespace

void decide_terminal_encoding()
{
    // This comes before nl_langinfo, which would otherwise name the character set of the startup
    // "C" locale.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    decided_encoding = encoding_of_codeset(nl_langinfo(CODESET));
}

TerminalEncoding terminal_encoding()
{
    return decided_encoding;
}
