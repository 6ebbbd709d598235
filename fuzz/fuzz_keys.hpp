// The keys a fuzz input carries: two bytes a key, high byte first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/fmr/key_codes.hpp"

// Up to count keys from data + at, as far as the input goes; at moves behind
// them. The two lowest bits are cleared, as every key read has them.
inline std::vector<KeyCode> fuzz_keys(const std::uint8_t* data, std::size_t size, std::size_t& at, std::size_t count)
{
    std::vector<KeyCode> keys;
    for (std::size_t n = 0; n < count && at + 1 < size; ++n, at += 2)
        keys.push_back(static_cast<KeyCode>((data[at] << 8 | data[at + 1]) & key_read_mask));
    return keys;
}
