// The 16-bit CRC that LZH archives keep for each member's original data.
#pragma once
#include <cstdint>
#include <span>

// Continues crc over bytes (polynomial 0x8005, bits taken low first, start 0).
std::uint16_t crc16_update(std::uint16_t crc, std::span<const std::uint8_t> bytes);
