// What tesk-export is to convert, settled before a byte is converted: every
// input in order (the paths as given, each directory's files in byte order), the
// text file or folder each one gets, and the name line each text ends with.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/kept_text.hpp"

enum class JobKind : std::uint8_t {
    file,        // a file: an LZH archive, known by its first bytes, or else tried as a document
    unreadable,  // a path or directory that could not be looked at
};

// A file gets both its names in the plan, the text file's and the folder's it
// would have as an archive, so that the names never wait for its first bytes:
// those are read where it is converted.
struct ExportJob {
    JobKind kind = JobKind::file;
    // The paths are kept in the plan, each with a NUL after it.
    // The path to open, as it is named: the PATH argument joined with the
    // relative path. The text ends with it, as its name line.
    std::string_view source;
    std::string_view output;  // the text file
    std::string_view folder;  // the folder of its members, when it is an archive
    std::uint64_t bytes = 0;  // its size, where the plan was asked for sizes (for the progress line); else 0
    int error = 0;          // why an unreadable path could not be looked at
};

struct InputPlan {
    KeptText paths;  // the jobs' paths
    std::vector<ExportJob> jobs;
    std::uint64_t bytes = 0;  // of all jobs
};

// Plans the conversion of paths into output_directory, which exists already
// and is never walked into. The files found in directories are sized only where
// sizes_wanted: a look at each costs a call, and only the progress line needs
// their sizes before they are opened.
InputPlan plan_inputs(const std::vector<std::string>& paths, const std::string& output_directory, bool sizes_wanted);
