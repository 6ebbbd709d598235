// An LZH archive opened for reading through liblhasa, and stepping through the
// members that are plain files.
#pragma once
#include <lha_reader.h>

struct OpenArchive {
    const char* name = nullptr;
    LHAInputStream* stream = nullptr;
    LHAReader* reader = nullptr;
    bool any_header = false;  // at least one member header could be read
};

// Opens the archive file; on failure writes one line on standard error.
bool open_archive(OpenArchive& archive, const char* name);
// The next member that is a plain file (directories and links are passed over);
// nullptr at the end of the archive or at a header that cannot be read.
LHAFileHeader* next_file_member(OpenArchive& archive);
// Writes "not an LZH archive" on standard error when no header could be read at all.
bool report_unreadable_archive(const OpenArchive& archive);
void close_archive(OpenArchive& archive);
