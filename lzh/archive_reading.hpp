// An LZH archive opened for reading through liblhasa, and stepping through the
// members that are plain files: the one reader of LZH headers, whatever their
// level and whatever stands before the first one.
#pragma once
#include <lha_reader.h>
#include <string_view>

struct OpenArchive {
    const char* name = nullptr;
    LHAInputStream* stream = nullptr;
    LHAReader* reader = nullptr;
    bool any_header = false;  // at least one member header could be read
};

enum class ArchiveOpening { opened, unopened, out_of_memory };

// Opens the archive file; when it is unopened, errno tells why (0: unknown).
ArchiveOpening open_archive(OpenArchive& archive, const char* name);
// The next member that is a plain file (directories and links are passed over);
// nullptr at the end of the archive or at a header that cannot be read.
LHAFileHeader* next_file_member(OpenArchive& archive);
// The first plain-file member whose name (member_file_name) is wanted, ASCII
// letters matched regardless of case; nullptr when none is.
LHAFileHeader* find_member(OpenArchive& archive, std::string_view wanted);
void close_archive(OpenArchive& archive);
