// Decoding a member through liblhasa, capped, with its length and CRC checked.
#include "lzh/member_reading.hpp"
#include "lzh/crc16.hpp"

namespace {

MemberEnd end_of_data(const MemberReading& reading)
{
    // Length goes first: a member cut short is reported as damaged, not as a CRC error.
    if (reading.decoded_bytes != reading.header->length)
        return MemberEnd::damaged;
    return reading.crc == reading.header->crc ? MemberEnd::whole : MemberEnd::crc_error;
}

}  // namespace

MemberReading start_member_reading(OpenArchive& archive, const LHAFileHeader& header, std::uint64_t cap_bytes)
{
    MemberReading reading{archive.reader, &header, cap_bytes};
    // Ending here makes read_member_piece return 0 before it asks the decoder for anything.
    if (header.length > cap_bytes)
        reading.end = MemberEnd::over_cap;
    return reading;
}

std::size_t read_member_piece(MemberReading& reading, std::span<std::uint8_t> buffer)
{
    if (reading.end != MemberEnd::reading)
        return 0;
    const std::size_t got = lha_reader_read(reading.reader, buffer.data(), buffer.size());
    if (got == 0) {
        reading.end = end_of_data(reading);
        return 0;
    }
    // decoded_bytes never passes cap_bytes, so the subtraction cannot wrap. With a cap of 100 and
    // 90 decoded, a piece of 10 is handed out and one of 11 ends the member.
    if (got > reading.cap_bytes - reading.decoded_bytes) {
        reading.end = MemberEnd::over_cap;
        return 0;
    }
    reading.decoded_bytes += got;
    reading.crc = crc16_update(reading.crc, buffer.first(got));
    return got;
}
