// Member names as the archive stores them. liblhasa rewrites names on their way
// out (all-capital names from DOS archives come out in lower case, and the second
// byte 0x5C of a Shift-JIS character becomes '/'), so names are read from the
// header's own bytes.
#pragma once
#include <string>
#include <string_view>
#include <lha_file_header.h>

// The member's stored path, its bytes as the header holds them: its directory
// part (from a header of its own at levels 1 to 3, separated by '/') and its name.
std::string member_stored_path(const LHAFileHeader& header);
// The last part of the member's stored path, its bytes as the header holds them.
std::string_view member_file_name(const LHAFileHeader& header);

// True when a names the same file as b: ASCII letters match regardless of case,
// every other byte (the second byte of a Shift-JIS character included) exactly.
bool same_name_ignoring_case(std::string_view a, std::string_view b);

// True for a name that a member may be written under: one that stays in the
// current directory (not empty, holding no '/'), is no hidden file (it does not
// begin with '.', so neither "." nor ".." nor a planted .profile), and holds no
// control byte (0x00-0x1F, DEL) that would reach a terminal with it.
bool is_extractable_name(std::string_view name);
