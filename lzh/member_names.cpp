// Reading a member's name from the raw bytes of its header, and comparing names.
#include "lzh/member_names.hpp"
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include "text/sjis_characters.hpp"
#include "text/visible_name.hpp"

namespace {

using RawHeader = std::span<const std::uint8_t>;

// Byte offsets in the header, by header level.
constexpr std::size_t level_offset = 20;
constexpr std::size_t base_name_length_offset = 21;  // levels 0 and 1
constexpr std::size_t base_name_offset = 22;         // levels 0 and 1
constexpr std::size_t level2_first_extension_offset = 24;
constexpr std::size_t level3_first_extension_offset = 28;

// Sizes of the size fields of extended headers, in bytes.
constexpr std::size_t short_size_field_bytes = 2;  // levels 1 and 2
constexpr std::size_t long_size_field_bytes = 4;   // level 3

constexpr std::uint8_t extension_file_name = 0x01;
constexpr std::uint8_t extension_directory_name = 0x02;

std::size_t little_endian(RawHeader raw, std::size_t offset, std::size_t width)
{
    std::size_t value = 0;
    for (std::size_t i = width; i > 0; --i)
        value = (value << 8) | raw[offset + i - 1];
    return value;
}

std::string_view raw_text(RawHeader raw, std::size_t offset, std::size_t length)
{
    return {reinterpret_cast<const char*>(raw.data()) + offset, length};
}

// The extension of that kind (a file name, a directory name) in a chain of
// extended headers whose first size field stands at size_offset. Each extension
// is a kind byte, its data and the size of the next one; a size of 0 ends the chain.
std::optional<std::string_view> extension_text(RawHeader raw, std::size_t size_offset, std::size_t width,
                                               std::uint8_t kind)
{
    while (size_offset + width <= raw.size()) {
        std::size_t size = little_endian(raw, size_offset, width);
        std::size_t start = size_offset + width;
        if (size < 1 + width || size > raw.size() - start)
            return std::nullopt;
        if (raw[start] == kind)
            return raw_text(raw, start + 1, size - 1 - width);
        size_offset = start + size - width;
    }
    return std::nullopt;
}

// The name in the base header of levels 0 and 1 (it may hold a path).
std::optional<std::string_view> base_name(RawHeader raw)
{
    if (raw.size() <= base_name_length_offset)
        return std::nullopt;
    std::size_t length = raw[base_name_length_offset];
    if (length > raw.size() - base_name_offset)
        return std::nullopt;
    return raw_text(raw, base_name_offset, length);
}

// The extension of that kind at the header's level; levels 0 and 1 may hold
// the name in the base header instead.
std::optional<std::string_view> stored_text(RawHeader raw, std::uint8_t kind)
{
    if (raw.size() <= level_offset)
        return std::nullopt;
    switch (raw[level_offset]) {
    case 0:
        return kind == extension_file_name ? base_name(raw) : std::nullopt;
    case 1: {
        // The base header's size byte counts from the method; its last two bytes
        // are the size of the first extension.
        auto extension = extension_text(raw, raw[0], short_size_field_bytes, kind);
        return extension || kind != extension_file_name ? extension : base_name(raw);
    }
    case 2:
        return extension_text(raw, level2_first_extension_offset, short_size_field_bytes, kind);
    case 3:
        return extension_text(raw, level3_first_extension_offset, long_size_field_bytes, kind);
    default:
        return std::nullopt;
    }
}

std::optional<std::string_view> stored_name(RawHeader raw)
{
    return stored_text(raw, extension_file_name);
}

bool is_separator(unsigned char byte)
{
    return byte == '/' || byte == '\\' || byte == 0xFF;
}

// The part after the last separator; the second byte of a Shift-JIS character
// never separates.
std::string_view last_path_part(std::string_view path)
{
    std::size_t part_start = 0;
    for (std::size_t at = 0; at < path.size(); at = sjis_step(path, at, SjisTrail::any_byte))
        if (is_separator(static_cast<unsigned char>(path[at])))
            part_start = at + 1;
    return path.substr(part_start);
}

char ascii_lower(char byte)
{
    return (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
}

}  // namespace

std::string member_stored_path(const LHAFileHeader& header)
{
    const RawHeader raw(header.raw_data, header.raw_data_len);
    std::string path(stored_text(raw, extension_directory_name).value_or(""));
    // The directory header separates its parts with the byte FF.
    for (char& byte : path)
        if (static_cast<unsigned char>(byte) == 0xFF)
            byte = '/';
    const auto name = stored_name(raw);
    return path.append(name ? *name : header.filename != nullptr ? std::string_view(header.filename) : std::string_view());
}

std::string_view member_file_name(const LHAFileHeader& header)
{
    auto name = stored_name(RawHeader(header.raw_data, header.raw_data_len));
    if (!name)
        return header.filename != nullptr ? std::string_view(header.filename) : std::string_view();
    return last_path_part(*name);
}

bool same_name_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t at = 0; at < a.size();) {
        const std::size_t next = sjis_step(a, at, SjisTrail::any_byte);
        const bool same = next - at == 2 ? a.substr(at, 2) == b.substr(at, 2) : ascii_lower(a[at]) == ascii_lower(b[at]);
        if (!same)
            return false;
        at = next;
    }
    return true;
}

bool is_extractable_name(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos)
        return false;
    for (const char byte : name)
        if (is_control_byte(static_cast<std::uint8_t>(byte)))
            return false;
    return true;
}
