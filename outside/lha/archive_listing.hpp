// Listing the members of an archive.
#pragma once

// Writes the name of each plain-file member (the last part of its stored path,
// as the archive stores it) and a line feed on standard output. On failure
// writes one line on standard error and returns false.
bool list_members(const char* archive_name);
