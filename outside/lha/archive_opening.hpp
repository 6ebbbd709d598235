// lha's words on an archive it cannot read, one line on standard error each.
#pragma once
#include "lzh/archive_reading.hpp"

// Opens the archive file; on failure writes one line on standard error.
bool open_archive_reporting(OpenArchive& archive, const char* name);
// Writes "not an LZH archive" on standard error when no header could be read at all.
bool report_unreadable_archive(const OpenArchive& archive);
