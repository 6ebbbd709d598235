/*
 * Recognises a lone --help or --version and writes the answer to standard output; the result tells
 * the caller whether the command line was dealt with.
 */
#include "platform/standard_requests.hpp"

#include <cstdio>
#include <string>

#include "platform/console_text.hpp"

namespace {

constexpr std::string_view project_version = TESK_VERSION;

}  // namespace

StandardRequest standard_request(int argument_count, const char* const* arguments)
{
    // The count includes the program's path, so 2 means exactly one word: "tool --help" is a
    // request, "tool --help x" is none.
    if (argument_count != 2)
        return StandardRequest::none;
    const std::string_view word = arguments[1];
    if (word == "--help")
        return StandardRequest::help;
    if (word == "--version")
        return StandardRequest::version;
    return StandardRequest::none;
}

void put_version(std::string_view program_name)
{
    std::string line(program_name);
    line.append(" ").append(project_version).append("\n");
    put_console_bytes(ConsoleStream::output, line);
}

bool answer_standard_request(int argument_count, const char* const* arguments, std::string_view program_name,
                             std::string_view usage_text)
{
    switch (standard_request(argument_count, arguments)) {
    case StandardRequest::help:
        put_console_text(ConsoleStream::output, usage_text);
        return true;
    case StandardRequest::version:
        put_version(program_name);
        return true;
    case StandardRequest::none:
        // Nothing has been written, and false leaves the command line to the caller.
        break;
    }
    return false;
}
