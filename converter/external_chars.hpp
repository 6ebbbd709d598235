// The external-character tables: what to write for JIS rows 0x28-0x2F.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

inline constexpr int ext_group_count = 8;    // JIS rows 0x28 to 0x2F
inline constexpr int ext_entry_count = 96;   // JIS cells 0x20 to 0x7F
inline constexpr std::uint16_t ext_kind_jis = 0;
inline constexpr std::uint16_t ext_kind_raw = 0xFFFF;

using ExtCharTable = std::array<std::array<std::uint16_t, ext_entry_count>, ext_group_count>;

struct ExternalCharTables {
    ExtCharTable ext_char_kind{};
    ExtCharTable ext_char_first{};
    ExtCharTable ext_char_second{};

    // One comparison of the whole tables, which hold no padding: a run of many
    // documents compares them once a document.
    bool operator==(const ExternalCharTables& other) const { return std::memcmp(this, &other, sizeof other) == 0; }
};
static_assert(std::has_unique_object_representations_v<ExternalCharTables>, "the tables compare as their bytes");

extern ExternalCharTables external_chars;
