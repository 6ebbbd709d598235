// Terminal input decoded into the FMR keyboard's key codes.
#include <gtest/gtest.h>

#include <string_view>

#include "console/terminal/key_input.hpp"

namespace {

struct KeyCase {
    std::string_view bytes;
    bool more_may_come;
    KeyCode code;
    std::size_t length;  // 0: wait for more
};

DecodedKey decode(std::string_view bytes, bool more_may_come)
{
    return decode_key(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), more_may_come);
}

TEST(KeyDecoding, TableOfKeys)
{
    const KeyCase cases[] = {
        // Letters in either case, but the capitals N and G, which keep Shift; Ctrl with a letter.
        {"e", true, 0x1300, 1}, {"E", true, 0x1300, 1}, {"q", true, 0x1100, 1}, {"m", true, 0x3000, 1},
        {"n", true, 0x2F00, 1}, {"N", true, 0x2F10, 1}, {"g", true, 0x2200, 1}, {"G", true, 0x2210, 1},
        {"M", true, 0x3000, 1}, {"Q", true, 0x1100, 1}, {"\x0e", true, 0x2F04, 1},
        // The digits, 1 to 9 and 0 from key number 0x02; % is Shift with 5.
        {"1", true, 0x0200, 1}, {"9", true, 0x0A00, 1}, {"0", true, 0x0B00, 1}, {"%", true, 0x0610, 1},
        {"z", true, 0x2A00, 1}, {"\x05", true, 0x1304, 1}, {"\x18", true, 0x2B04, 1},
        // Keys of their own among the control bytes.
        {"\x03", true, 0x7300, 1}, {"\r", true, 0x1D00, 1}, {"\n", true, 0x1D00, 1},
        // ESC alone, after the wait; a second ESC is a key of its own.
        {"\x1b", true, 0, 0}, {"\x1b", false, 0x0100, 1}, {"\x1b\x1b[A", true, 0x0100, 1},
        // Arrows in CSI and SS3 form, with Shift, Ctrl, both, and Alt.
        {"\x1b[A", true, 0x4D00, 3}, {"\x1b[B", true, 0x5000, 3}, {"\x1b[D", true, 0x4F00, 3},
        {"\x1b[C", true, 0x5100, 3}, {"\x1bOA", true, 0x4D00, 3}, {"\x1bOB", true, 0x5000, 3},
        {"\x1b[1;2A", true, 0x4D10, 6}, {"\x1b[1;5B", true, 0x5004, 6}, {"\x1b[1;6B", true, 0x5014, 6},
        {"\x1b[1;5D", true, 0x4F04, 6}, {"\x1b[1;5C", true, 0x5104, 6}, {"\x1b[1;3A", true, 0x4D20, 6},
        {"\x1b[a", true, 0x4D10, 3}, {"\x1bOa", true, 0x4D04, 3}, {"\x1bOb", true, 0x5004, 3},
        {"\x1bOc", true, 0x5104, 3}, {"\x1bOd", true, 0x4F04, 3},
        // Page keys, Home and End in their usual forms.
        {"\x1b[5~", true, 0x4D10, 4}, {"\x1b[6~", true, 0x5010, 4}, {"\x1b[H", true, 0x4D04, 3},
        {"\x1b[F", true, 0x5004, 3}, {"\x1b[1~", true, 0x4D04, 4}, {"\x1b[4~", true, 0x5004, 4},
        {"\x1bOH", true, 0x4D04, 3}, {"\x1bOF", true, 0x5004, 3}, {"\x1b[7~", true, 0x4D04, 4},
        // Function keys.
        {"\x1bOQ", true, 0x6200, 3}, {"\x1b[12~", true, 0x6200, 5}, {"\x1bOR", true, 0x6600, 3},
        {"\x1bOS", true, 0xE000, 3}, {"\x1b[21~", true, 0x7300, 5},
        // The Linux console's F1 to F5 are ESC [ [ and a letter, taken whole.
        {"\x1b[[B", true, 0x6200, 4}, {"\x1b[[C", true, 0x6600, 4}, {"\x1b[[D", true, 0xE000, 4},
        {"\x1b[[E", true, 0, 4}, {"\x1b[[", true, 0, 0}, {"\x1b[[", false, 0, 3},
        // A pager's keys: Space, / and ?, < and >, and F1 in its three forms.
        {" ", true, 0x3500, 1}, {"/", true, 0x3300, 1}, {"?", true, 0x3310, 1}, {"<", true, 0x3110, 1},
        {">", true, 0x3210, 1}, {"\x1bOP", true, 0x5D00, 3}, {"\x1b[11~", true, 0x5D00, 5},
        {"\x1b[[A", true, 0x5D00, 4}, {"\x1b[1;2P", true, 0, 6},
        // A character of the terminal waits for its last byte.
        {"\xe3\x81", true, 0, 0}, {"\xe3\x81", false, 0, 2},
        // Alt with a letter, and with a capital: Alt+Shift+G is drive h.
        {"\x1bg", true, 0x2220, 2}, {"\x1bG", true, 0x2230, 2}, {"\x1bO", false, 0x1930, 2},
        // Incomplete sequences wait, then count as a key of no table, whole.
        {"\x1b[", true, 0, 0}, {"\x1b[1;5", true, 0, 0}, {"\x1b[1;5", false, 0, 5},
        {"\x1bO", true, 0, 0},
        // Keys of no table.
        {"\x1b[5;5~", true, 0, 6}, {"\x1b[200~", true, 0, 6}, {"\x1b[1;2Q", true, 0, 6},
        {"\x1b[Z", true, 0, 3}, {",", true, 0, 1}, {"\x1b" "1", true, 0, 2},
        {"\xe3\x81\x82", true, 0, 3}, {"\x1b\xe3\x81\x82", true, 0, 4},
        // A key ends where its sequence ends.
        {"\x1b[Ax", true, 0x4D00, 3}, {"ex", true, 0x1300, 1},
    };
    for (const KeyCase& c : cases) {
        const DecodedKey key = decode(c.bytes, c.more_may_come);
        std::string shown;
        for (const char byte : c.bytes)
            shown += byte == 0x1b ? std::string("ESC") : std::string(1, byte);
        EXPECT_EQ(key.length, c.length) << shown;
        if (c.length > 0) {
            EXPECT_EQ(key.code, c.code) << shown << " gives 0x" << std::hex << key.code;
        }
    }
}

TEST(KeyDecoding, EveryCodeHasItsTwoLowestBitsClear)
{
    for (int byte = 0; byte < 0x100; ++byte) {
        const std::string bytes(1, static_cast<char>(byte));
        EXPECT_EQ(decode(bytes, false).code & 0x03, 0) << byte;
        EXPECT_EQ(decode("\x1b" + bytes, false).code & 0x03, 0) << byte;
    }
}

}  // namespace
