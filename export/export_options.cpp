/*
 * Turns the command line into one ExportOptions. The getopt_long loop takes the options first,
 * what is left from optind on becomes the paths, and only then are the paths and the output
 * directory checked, since either may come last. A usage error ends the process with status 2, so
 * a caller that gets options back has at least one path and a directory name that is not empty.
 */
#include "export/export_options.hpp"

#include <charconv>
#include <cstdlib>
#include <getopt.h>
#include <string_view>

#include "messages/tesk_export_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/standard_requests.hpp"

namespace {

// The long options that have no letter of their own.
enum LongOnly : int {
    // Starts above the range of a byte, so that no value here can equal a letter such as 'o' in
    // the same switch.
    body_only = 256,
    crlf,
    no_voiced_marks,
    keep_trailing_blanks,
    shift_jis,
    definition,
    no_clobber,
    report,
    help,
    version,
};

// With a null third field getopt_long returns the fourth, which the switch then tests. The row of
// zeros ends the table and must stay last.
constexpr option long_options[] = {
    {"output", required_argument, nullptr, 'o'},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"body-only", no_argument, nullptr, body_only},
    {"crlf", no_argument, nullptr, crlf},
    {"no-voiced-marks", no_argument, nullptr, no_voiced_marks},
    {"keep-trailing-blanks", no_argument, nullptr, keep_trailing_blanks},
    {"shift-jis", no_argument, nullptr, shift_jis},
    {"definition", required_argument, nullptr, definition},
    {"no-clobber", no_argument, nullptr, no_clobber},
    {"report", required_argument, nullptr, report},
    {"help", no_argument, nullptr, help},
    {"version", no_argument, nullptr, version},
    {nullptr, 0, nullptr, 0},
};

[[noreturn]] void refuse_usage(std::string_view what)
{
    put_console_format(ConsoleStream::error, tesk_export_message::usage_error_format, what);
    std::exit(2);
}

// The whole text has to be the number: "8x" stops before its end, while an empty text, "-1" or a
// number too large for unsigned comes back as an error. 0 and 1025 are read well but refused by
// the range.
unsigned job_count(std::string_view text)
{
    unsigned count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc{} || end != text.data() + text.size() || count == 0 || count > 1024)
        refuse_usage("-j wants a number of jobs from 1 to 1024, not '" + std::string(text) + "'");
    return count;
}

}  // namespace

ExportOptions take_export_options(int argument_count, char** arguments)
{
    ExportOptions options;
    opterr = 0;  // the messages are ours
    for (;;) {
        const int at = optind;
        const int found = getopt_long(argument_count, arguments, "o:j:q", long_options, nullptr);
        if (found == -1)
            break;
        switch (found) {
        // A value given twice is overwritten: with -o a -o b the output goes to b.
        case 'o': options.output_directory = optarg; break;
        case 'j': options.jobs = job_count(optarg); break;
        case 'q': options.quiet = true; break;
        case body_only: options.body_only = true; break;
        case crlf: options.cr_lf = true; break;
        case no_voiced_marks: options.write_voiced_marks = false; break;
        case keep_trailing_blanks: options.trim_trailing_blanks = false; break;
        // form_of in the export gives Shift-JIS text CR LF line ends by itself, so --crlf adds
        // nothing to this option.
        case shift_jis: options.shift_jis = true; break;
        case definition: options.definition_given = true; options.definition_file = optarg; break;
        case no_clobber: options.no_clobber = true; break;
        case report: options.report_wanted = true; options.report_file = optarg; break;
        // Acts as soon as it is reached, so neither a path nor -o is needed; a bad value standing
        // before it is still refused first.
        case help:
            put_console_text(ConsoleStream::output, tesk_export_message::usage);
            std::exit(0);
        case version:
            put_version("tesk-export");
            std::exit(0);
        case ':': refuse_usage("option '" + std::string(arguments[at]) + "' wants a value");
        default: refuse_usage("unknown option '" + std::string(arguments[at]) + "'");
        }
    }
    // Options and paths may stand in any order; a path that begins with '-' follows "--".
    for (int k = optind; k < argument_count; ++k)
        options.paths.emplace_back(arguments[k]);
    if (options.paths.empty())
        refuse_usage("no PATH to convert");
    if (options.output_directory.empty())
        refuse_usage("-o wants a directory");
    // "out//" becomes "out", while "/" alone stays, as the size must be above 1.
    // take_output_directory uses this string's length to cut the named part off each output, so
    // the outputs have to be built from the shortened form.
    while (options.output_directory.size() > 1 && options.output_directory.back() == '/')
        options.output_directory.pop_back();
    return options;
}
