// The console streams. The programs' own text is Shift-JIS; on a terminal whose
// locale is UTF-8 it is converted on its way out. Names from the file system and
// the system's reasons (already in the locale's encoding) pass unconverted,
// their control bytes made visible; in any other locale the program's own text
// passes unchanged.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "text/message_format.hpp"

enum class ConsoleStream { output, error };

// Reads the locale and makes standard output and standard error unbuffered.
void start_console();
// Writes the program's own Shift-JIS text.
void put_console_text(ConsoleStream stream, std::string_view sjis_text);
// Writes bytes unchanged (escape sequences).
void put_console_bytes(ConsoleStream stream, std::string_view bytes);
// Writes a colour or display sequence unchanged, but only when the stream is a
// terminal and NO_COLOR is unset or empty: a file, a pipe or a reader who asked
// for no colour gets the words alone.
void put_console_decoration(ConsoleStream stream, std::string_view sequence);
// A placeholder's value as the console shows it: a text (a file name, a member
// name, the system's reason: bytes from outside) as visible_name shows it,
// unconverted; a filled message piece by piece, the program's text converted
// as the program's own text is and the bytes from outside as a text; a number
// in digits.
std::string console_placeholder_text(PlaceholderText value);
std::string console_placeholder_text(ExactNumber<int> number);
std::string console_placeholder_text(ExactNumber<std::size_t> number);
// A Shift-JIS format, converted as the program's own text is, with texts
// already as the console shows them in place of its placeholders; and written.
std::string console_spliced(std::string_view sjis_format, std::span<const std::string> texts);
void put_console_spliced(ConsoleStream stream, std::string_view sjis_format, std::span<const std::string> texts);

// A Shift-JIS message filled with values as the console shows it, to be
// written later (by another process, in order with others).
template <Placeholder... kinds>
std::string console_format(MessageFormat<kinds...> format, PlaceholderValueType<kinds>... values)
{
    const std::array<std::string, sizeof...(kinds)> texts{console_placeholder_text(values)...};
    return console_spliced(format.text, texts);
}

// Writes a Shift-JIS message filled with values, in one write.
template <Placeholder... kinds>
void put_console_format(ConsoleStream stream, MessageFormat<kinds...> format, PlaceholderValueType<kinds>... values)
{
    const std::array<std::string, sizeof...(kinds)> texts{console_placeholder_text(values)...};
    put_console_spliced(stream, format.text, texts);
}
