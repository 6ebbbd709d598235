#include "converter/archive_member_sizes.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "platform/text_mode.hpp"

namespace {

// Where the fields stand in the first bytes of a member header, at every level.
constexpr std::size_t common_header_bytes = 22;  // up to the level byte and the one behind it
constexpr std::size_t data_bytes_at = 7;         // 4 bytes, little-endian
constexpr std::size_t original_bytes_at = 11;    // 4 bytes, little-endian
constexpr std::size_t level_at = 20;
constexpr std::size_t name_length_at = 21;       // levels 0 and 1
// A level-2 header goes on with its CRC, the system's mark and the size of the
// first extended header.
constexpr std::size_t level2_base_bytes = 26;
// An extended header: its type, its data, and the size of the next one (0: none).
constexpr std::size_t extended_header_least_bytes = 3;
constexpr std::uint8_t filename_header = 0x01;

// Large enough for any header piece: a size field holds at most 16 bits.
constexpr std::size_t header_piece_capacity_bytes = 65536;

struct MemberHeader {
    std::uint64_t original_bytes = 0;  // the member's size once extracted
    std::uint64_t data_bytes = 0;      // the packed data behind the header
    std::string name;
};

struct ArchiveReading {
    BinaryInput input;
    std::array<std::uint8_t, common_header_bytes> common{};
    std::array<std::uint8_t, header_piece_capacity_bytes> piece{};
};

std::uint32_t little_endian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t k = width; k-- > 0;)
        value = value << 8 | bytes[at + k];
    return value;
}

// Reads count bytes into the piece buffer; false when fewer come.
bool read_piece(ArchiveReading& reading, std::size_t count)
{
    return read_bytes(reading.input, std::span(reading.piece.data(), count)) == count;
}

// Reads the chain of extended headers that starts with one of next bytes, taking
// the member's name from its filename header; adds the bytes read to taken.
bool read_extended_headers(ArchiveReading& reading, std::size_t next, MemberHeader& member, std::uint64_t& taken)
{
    while (next != 0) {
        if (next < extended_header_least_bytes || !read_piece(reading, next))
            return false;
        if (reading.piece[0] == filename_header)
            member.name.assign(reading.piece.begin() + 1, reading.piece.begin() + static_cast<std::ptrdiff_t>(next - 2));
        taken += next;
        next = little_endian(reading.piece, next - 2, 2);
    }
    return true;
}

// Levels 0 and 1: the first byte counts the header's bytes behind the first two;
// the name follows the common part. Level 1's extended headers come behind it
// and are counted with the packed data.
bool read_level01_header(ArchiveReading& reading, MemberHeader& member)
{
    const std::size_t base_bytes = std::size_t{reading.common[0]} + 2;
    const std::size_t name_bytes = reading.common[name_length_at];
    if (base_bytes < common_header_bytes + name_bytes + 2 || !read_piece(reading, base_bytes - common_header_bytes))
        return false;
    member.name.assign(reading.piece.begin(), reading.piece.begin() + static_cast<std::ptrdiff_t>(name_bytes));
    if (reading.common[level_at] == 0)
        return true;
    std::uint64_t extended_bytes = 0;
    const std::size_t first = little_endian(reading.piece, base_bytes - common_header_bytes - 2, 2);
    if (!read_extended_headers(reading, first, member, extended_bytes) || extended_bytes > member.data_bytes)
        return false;
    member.data_bytes -= extended_bytes;
    return true;
}

// Level 2: the first two bytes count the whole header, extended headers included.
bool read_level2_header(ArchiveReading& reading, MemberHeader& member)
{
    const std::size_t header_bytes = little_endian(reading.common, 0, 2);
    constexpr std::size_t rest_of_base = level2_base_bytes - common_header_bytes;
    if (header_bytes < level2_base_bytes || !read_piece(reading, rest_of_base))
        return false;
    std::uint64_t taken = level2_base_bytes;
    if (!read_extended_headers(reading, little_endian(reading.piece, rest_of_base - 2, 2), member, taken) ||
        taken > header_bytes)
        return false;
    // Bytes of the header behind its extended headers belong to it all the same.
    member.data_bytes += header_bytes - taken;
    return true;
}

// Reads the next member header; false at the archive's end mark (a zero byte)
// and at a header that cannot be read.
bool read_member_header(ArchiveReading& reading, MemberHeader& member)
{
    if (read_bytes(reading.input, reading.common) != common_header_bytes || reading.common[0] == 0)
        return false;
    member.data_bytes = little_endian(reading.common, data_bytes_at, 4);
    member.original_bytes = little_endian(reading.common, original_bytes_at, 4);
    member.name.clear();
    switch (reading.common[level_at]) {
    case 0:
    case 1:
        return read_level01_header(reading, member);
    case 2:
        return read_level2_header(reading, member);
    default:
        return false;
    }
}

bool same_letters(std::string_view a, std::string_view b)
{
    const auto folded = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return folded(x) == folded(y);
           });
}

// A stored path separates its parts with '/', '\' or the byte FF.
bool names_member(std::string_view stored, std::string_view member)
{
    const std::size_t separator = stored.find_last_of("/\\\xFF");
    const std::string_view last_part = separator == std::string_view::npos ? stored : stored.substr(separator + 1);
    return same_letters(stored, member) || same_letters(last_part, member);
}

}  // namespace

std::optional<std::uint64_t> declared_member_size(const char* archive, std::string_view member)
{
    static ArchiveReading reading;
    reading.input = open_binary_input(archive);
    if (!is_open(reading.input))
        return std::nullopt;
    std::optional<std::uint64_t> largest;
    MemberHeader header;
    while (read_member_header(reading, header)) {
        if (names_member(header.name, member))
            largest = std::max(largest.value_or(0), header.original_bytes);
        if (!skip_bytes(reading.input, header.data_bytes))
            break;
    }
    reading.input = {};
    return largest;
}
