#include "platform/console_text.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/sjis_to_utf8.hpp"
#include "platform/terminal_encoding.hpp"
#include "text/visible_name.hpp"

namespace {

std::FILE* file_of(ConsoleStream stream)
{
    return stream == ConsoleStream::output ? stdout : stderr;
}

bool console_is_utf8()
{
    return terminal_encoding() == TerminalEncoding::utf8;
}

// The program's own Shift-JIS text as the terminal shows it.
std::string console_form(std::string_view sjis_text)
{
    return console_is_utf8() ? sjis_text_to_utf8(sjis_text) : std::string(sjis_text);
}

bool colour_wanted_on(ConsoleStream stream)
{
    const char* no_colour = std::getenv("NO_COLOR");
    return isatty(fileno(file_of(stream))) == 1 && (no_colour == nullptr || *no_colour == '\0');
}

}  // namespace

void start_console()
{
    decide_terminal_encoding();
    // Unbuffered, so a message without a line end shows before a child starts.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void put_console_bytes(ConsoleStream stream, std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), file_of(stream));
}

void put_console_decoration(ConsoleStream stream, std::string_view sequence)
{
    if (colour_wanted_on(stream))
        put_console_bytes(stream, sequence);
}

void put_console_text(ConsoleStream stream, std::string_view sjis_text)
{
    put_console_bytes(stream, console_form(sjis_text));
}

// Bytes from outside as the terminal is given them: a Shift-JIS terminal reads
// them as Shift-JIS, any other takes them as they stand.
std::string console_visible_form(std::string_view outside)
{
    const bool shift_jis = terminal_encoding() == TerminalEncoding::shift_jis;
    return visible_name(outside, shift_jis ? NameReading::as_shift_jis : NameReading::as_they_stand);
}

std::string console_placeholder_text(PlaceholderText value)
{
    // A name comes from outside: its control bytes must not reach the terminal.
    if (value.filled == nullptr)
        return console_visible_form(value.outside);
    std::string shown;
    for (const TextPiece& piece : value.filled->pieces)
        shown += piece.origin == TextOrigin::program ? console_form(piece.bytes) : console_visible_form(piece.bytes);
    return shown;
}

std::string console_placeholder_text(ExactNumber<int> number)
{
    return placeholder_text(number);
}

std::string console_placeholder_text(ExactNumber<std::size_t> number)
{
    return placeholder_text(number);
}

std::string console_spliced(std::string_view sjis_format, std::span<const std::string> texts)
{
    return splice_placeholders(console_form(sjis_format), texts);
}

void put_console_spliced(ConsoleStream stream, std::string_view sjis_format, std::span<const std::string> texts)
{
    // One write for the whole message: the streams are unbuffered.
    put_console_bytes(stream, console_spliced(sjis_format, texts));
}
