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
    if (!console_is_utf8()) {
        put_console_bytes(stream, sjis_text);
        return;
    }
    const std::string converted = sjis_text_to_utf8(sjis_text);
    put_console_bytes(stream, converted);
}

void put_console_format(ConsoleStream stream, std::string_view sjis_format, std::string_view name)
{
    // One write; the streams are unbuffered, so the whole message is composed first.
    put_console_bytes(stream, console_message(sjis_format, {name}));
}

std::string console_message(std::string_view sjis_format, std::initializer_list<std::string_view> parts)
{
    const auto own_text = [](std::string_view sjis) {
        return console_is_utf8() ? sjis_text_to_utf8(sjis) : std::string(sjis);
    };
    std::string message;
    const std::string_view* part = parts.begin();
    for (std::size_t at = 0;;) {
        std::size_t mark = sjis_format.find('%', at);
        while (mark != std::string_view::npos && mark + 1 < sjis_format.size() && sjis_format[mark + 1] != 's' &&
               sjis_format[mark + 1] != 'r')
            mark = sjis_format.find('%', mark + 1);
        if (mark == std::string_view::npos || mark + 1 >= sjis_format.size() || part == parts.end()) {
            message.append(own_text(sjis_format.substr(at)));
            return message;
        }
        message.append(own_text(sjis_format.substr(at, mark - at)));
        // A name comes from outside: its control bytes must not reach the terminal.
        message.append(sjis_format[mark + 1] == 's' ? visible_name(*part) : own_text(*part));
        ++part;
        at = mark + 2;
    }
}
