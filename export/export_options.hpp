// tesk-export's command line: GNU-style options and the paths to convert.
#pragma once
#include <string>
#include <vector>

struct ExportOptions {
    std::string output_directory = "tesk-text";
    unsigned jobs = 0;  // 0: the processors this process may use
    bool body_only = false;
    bool cr_lf = false;
    bool write_voiced_marks = true;
    bool trim_trailing_blanks = true;
    bool shift_jis = false;
    bool no_clobber = false;
    bool quiet = false;
    bool definition_given = false;
    std::string definition_file;
    bool report_wanted = false;
    std::string report_file;  // "-" for standard output
    std::vector<std::string> paths;
};

// Reads the command line. --help and --version are answered and end the program
// with status 0; a usage error ends it with a message and status 2.
ExportOptions take_export_options(int argument_count, char** arguments);
