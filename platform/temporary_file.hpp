// The temporary text file in a directory that others may write to (TMP): never
// opened through a link, never one that another user or another run holds.
#pragma once
#include <span>

#include "platform/owned_files.hpp"

// Creates the temporary file, mode 0600, and records it as the run's own file
// temporary_file.
// name holds the fixed name; it is used when it is free, or when it names a
// regular file of our own with a single link that no other run holds (and
// fixed_name_usable is set). Otherwise a new file "PREFIX.XXXXXX" is made
// beside it (PREFIX: the fixed name up to its last '.'), and name then holds
// that name. The file stays locked through a close-on-exec descriptor until it
// is deleted. Returns a descriptor for writing, -1 when no file can be made.
int create_temporary_file(OwnedFile temporary_file, std::span<char> name, bool fixed_name_usable);
