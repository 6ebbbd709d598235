// How much of an archive member tesk's work may take, and the names of the two
// title lists: a title list is a menu's input, every other member a document.
// lha stops writing at these caps and tesk checks the declared sizes against
// them, so both take them from here.
#pragma once
#include <cstdint>
#include <string_view>

inline constexpr char title_list_name[] = "OASDIR.TXT";
inline constexpr char second_title_list_name[] = "MOBPILOT.DAT";

// A title list larger than this is no list to choose from.
inline constexpr std::uint64_t title_list_capacity_bytes = 1024 * 1024;
// The largest document the format can hold: 65,535 blocks of 1 KiB behind the
// longer (type 2) header area of 1 KiB.
inline constexpr std::uint64_t document_capacity_bytes = 65535ULL * 1024 + 1024;

// The cap of the member named wanted: the title list's for the two title lists
// (ASCII letters matched regardless of case), a document's for every other.
std::uint64_t member_capacity_bytes(std::string_view wanted);
