// Extracting one member of an archive into the current directory.
#pragma once

enum class Extraction {
    written,   // the file stands whole under its name
    failed,    // not written; one line on standard error says why
    over_cap,  // larger than its cap (lzh/member_caps.hpp): nothing kept, nothing said
};

// Extracts the first plain-file member whose name (the last part of its stored
// path) equals wanted, ignoring case, as the file wanted in the current
// directory, with its length and CRC checked. The file appears only when it is
// whole; writing stops at the member's cap, whatever its header declares, and
// what was written is deleted.
Extraction extract_member(const char* archive_name, const char* wanted);
