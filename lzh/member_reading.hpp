// A member's data, decoded piece by piece and capped by the bytes actually
// decoded: no byte past the cap is ever handed out, whatever the header
// declares, and the length and CRC are checked at the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include "lzh/archive_reading.hpp"

enum class MemberEnd {
    reading,    // not ended yet
    whole,      // every byte handed out, its length and CRC as stored
    over_cap,   // more than the cap: declared so, or decoded so
    damaged,    // fewer bytes than stored, or an unknown method
    crc_error,  // the bytes do not give the stored CRC
};

struct MemberReading {
    LHAReader* reader = nullptr;
    const LHAFileHeader* header = nullptr;
    std::uint64_t cap_bytes = 0;
    std::uint64_t decoded_bytes = 0;
    std::uint16_t crc = 0;
    MemberEnd end = MemberEnd::reading;
};

// Starts on the member whose header next_file_member or find_member gave last.
// One that declares more than cap_bytes has ended over its cap at once.
MemberReading start_member_reading(OpenArchive& archive, const LHAFileHeader& header, std::uint64_t cap_bytes);
// Decodes the next piece into buffer and returns its length; 0 once the member
// has ended, and reading.end then says how. A piece that would pass the cap is
// not handed out: the member ends over its cap instead.
std::size_t read_member_piece(MemberReading& reading, std::span<std::uint8_t> buffer);
