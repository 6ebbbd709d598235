/*
 * Recognises an LZH archive, steps through its members and offers a member's decoded bytes as an
 * ordinary input. Recognition only peeks, so the input can still be read from its start. An opened
 * member is decoded on demand: its input calls pull_member_bytes, which turns the reader's end
 * state into the return value and errno.
 */
#include "export/archive_members.hpp"

#include <array>
#include <cerrno>

#include "lzh/member_caps.hpp"
#include "lzh/member_names.hpp"

namespace {

constexpr std::size_t method_at = 2;  // "-lh5-": five bytes
constexpr std::size_t level_at = 20;
constexpr std::uint8_t highest_level = 3;

// Bytes already decoded are handed over before a fault is told: -1 comes only from a call that
// brings none. A 0 means the member ended whole.
std::ptrdiff_t pull_member_bytes(void* state, char* into, std::size_t bytes)
{
    MemberReading& reading = *static_cast<MemberReading*>(state);
    const std::size_t got = read_member_piece(reading, std::span(reinterpret_cast<std::uint8_t*>(into), bytes));
    if (got > 0 || reading.end == MemberEnd::whole)
        return static_cast<std::ptrdiff_t>(got);
    errno = reading.end == MemberEnd::over_cap ? EFBIG : EBADMSG;
    return -1;
}

// A stored name is written under only when it stays in its folder and shows
// nothing but itself: no directory part, no "." or ".." or hidden name, no
// control byte.
bool is_safe_member_name(const LHAFileHeader& header, std::string_view stored)
{
    return member_file_name(header) == stored && is_extractable_name(stored);
}

}  // namespace

bool starts_with_lzh_archive(BinaryInput& input)
{
    std::array<std::uint8_t, lzh_recognition_bytes> start{};
    const std::size_t got = peek_first_bytes(input, start);
    if (got < start.size())
        return false;
    // The fourth of the five bytes is left open, so "-lh5-" and "-lz4-" both pass.
    const auto method = std::span(start).subspan(method_at, 5);
    return method[0] == '-' && method[1] == 'l' && (method[2] == 'h' || method[2] == 'z') && method[4] == '-' &&
           start[level_at] <= highest_level;
}

bool next_archive_member(OpenArchive& archive, ArchiveMember& member)
{
    const LHAFileHeader* header = next_file_member(archive);
    if (header == nullptr)
        return false;
    member.header = header;
    member.stored_name = member_stored_path(*header);
    member.safe_name = is_safe_member_name(*header, member.stored_name);
    member.declared_bytes = header->length;
    return true;
}

// The input keeps the address of reading, so reading must be neither moved nor started on another
// member while the input is in use.
BinaryInput open_member_input(OpenArchive& archive, const ArchiveMember& member, MemberReading& reading)
{
    reading = start_member_reading(archive, *member.header, document_capacity_bytes);
    return open_pulled_input({&reading, pull_member_bytes});
}
