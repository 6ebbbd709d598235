// The sizes that an LZH archive's member headers declare, read without extracting
// anything, so that the archive selection can refuse a member too large before a
// byte of it is written.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The largest size declared for a member of the archive whose name (the last part
// of its stored path, or the whole of it) equals member, ASCII letters matched
// regardless of case; none when no header that can be read names it. Header
// levels 0, 1 and 2 are read; the walk stops at the first header it cannot read.
std::optional<std::uint64_t> declared_member_size(const char* archive, std::string_view member);
