// Member names as the archive stores them. liblhasa rewrites names on their way
// out (all-capital names from DOS archives come out in lower case, and the second
// byte 0x5C of a Shift-JIS character becomes '/'), so names are read from the
// header's own bytes.
#pragma once
#include <string_view>
#include <lha_file_header.h>

// The last part of the member's stored path, its bytes as the header holds them.
std::string_view member_file_name(const LHAFileHeader& header);

// True when a names the same file as b: ASCII letters match regardless of case,
// every other byte (the second byte of a Shift-JIS character included) exactly.
bool same_name_ignoring_case(std::string_view a, std::string_view b);

// True for a name that stays in the current directory when a file is written
// under it: not empty, not "." or "..", and holding no '/'.
bool is_bare_file_name(std::string_view name);
