// Copying a run of bytes out of a buffer.
#pragma once
#include <cstddef>
#include <cstdint>

// Copies length bytes from source + offset to the start of destination.
void copy_run(const std::uint8_t* source, std::uint8_t* destination, std::size_t offset, std::size_t length);
