// The size that an LZH archive declares for a member, read without extracting
// anything, so that the archive selection can refuse a member too large before
// a byte of it is written. The archive is read by the same reader as lha's, so
// the member found is the one lha extracts.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The size declared for the first plain-file member whose name (the last part of
// its stored path, as lha names it) equals member, ASCII letters matched
// regardless of case; none when no header that can be read names it.
std::optional<std::uint64_t> declared_member_size(const char* archive, std::string_view member);
