/*
 * Checks that copy_run takes an offset into the source, then a length, and writes from the
 * destination's start; the 0xEE fill, absent from the source, exposes any byte written beyond the
 * run.
 */
#include "text/byte_run.hpp"

#include <array>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

TEST(CopyRun, CopiesExactlyLengthBytesFromTheOffset)
{
    const std::array<std::uint8_t, 6> source{1, 2, 3, 4, 5, 6};
    std::array<std::uint8_t, 6> destination{};
    destination.fill(0xEE);
    copy_run(source.data(), destination.data(), 2, 3);
    EXPECT_EQ(destination, (std::array<std::uint8_t, 6>{3, 4, 5, 0xEE, 0xEE, 0xEE}));

    destination.fill(0xEE);
    copy_run(source.data(), destination.data(), 6, 0);
    EXPECT_EQ(destination, (std::array<std::uint8_t, 6>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

}  // namespace
