#include "text/byte_run.hpp"

#include <algorithm>

void copy_run(const std::uint8_t* source, std::uint8_t* destination, std::size_t offset, std::size_t length)
{
    // From the last byte down to the first; callers never pass overlapping runs.
    std::copy_backward(source + offset, source + offset + length, destination + length);
}
