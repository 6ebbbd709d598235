// Extracting one member of an archive into the current directory.
#pragma once

// Extracts the first plain-file member whose name (the last part of its stored
// path) equals wanted, ignoring case, as the file wanted in the current
// directory, with its length and CRC checked. The file appears only when it is
// whole. On failure writes one line on standard error and returns false.
bool extract_member(const char* archive_name, const char* wanted);
