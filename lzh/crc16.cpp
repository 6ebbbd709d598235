// The 16-bit CRC of LZH archives, one table lookup per byte.
#include "lzh/crc16.hpp"
#include <array>

namespace {

// 0x8005 with its 16 bits in reverse order, because the CRC shifts right and takes each byte's low
// bit first.
constexpr std::uint16_t reflected_polynomial = 0xA001;

constexpr std::array<std::uint16_t, 256> make_crc_table()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ reflected_polynomial)
                            : static_cast<std::uint16_t>(crc >> 1);
        table[byte] = crc;
    }
    return table;
}

constexpr auto crc_table = make_crc_table();

}  // namespace

std::uint16_t crc16_update(std::uint16_t crc, std::span<const std::uint8_t> bytes)
{
    // The low byte of crc, XORed with the data byte, picks the table entry; the high byte moves
    // down. From 0, the byte 0x01 gives crc_table[1], 0xC0C1.
    for (std::uint8_t byte : bytes)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ crc_table[(crc ^ byte) & 0xFF]);
    return crc;
}
