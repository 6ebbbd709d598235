// The two requests every Unix tool answers: "--help" and "--version", each alone
// on the command line. Any other command line, these words among others
// included, is the program's own to read.
#pragma once
#include <string_view>

enum class StandardRequest { none, help, version };

// What the command line asks for; argument 0 is the program's path.
StandardRequest standard_request(int argument_count, const char* const* arguments);

// Writes "<program_name> <project version>\n" to standard output.
void put_version(std::string_view program_name);

// Answers a request on standard output: usage_text (the program's own text) for
// --help, the version line for --version. True when there was one to answer;
// the program then ends with status 0.
bool answer_standard_request(int argument_count, const char* const* arguments, std::string_view program_name,
                             std::string_view usage_text);
