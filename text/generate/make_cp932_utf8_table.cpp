// make_cp932_utf8_table: works out, once at build time, the UTF-8 form of every
// Shift-JIS character as CP932 decodes it (NEC and IBM characters included),
// and writes it as a C++ header of one constant table, indexed by the next two
// bytes of the text (the first one high), so that the conversion steps through
// its text without a branch.
//   make_cp932_utf8_table HEADER
// An entry holds the UTF-8 bytes of the character that starts with the first
// byte (the first one lowest), then in its top byte their count (bits 0-1), the
// bytes of the text it takes (bits 2-3: 2 for a lead byte that the second byte
// can trail, else 1) and a mark (bit 4) for 〓. A code without a character (one
// CP932 leaves unassigned, one it gives only a private-use code point,
// U+E000-U+F8FF, which stands for no character anyone else can read, a lead
// byte that nothing trails) is written as 〓 and marked so too.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <string>
#include <utility>

#include "text/sjis_characters.hpp"

namespace {

struct Decoder {
    iconv_t handle = iconv_open("UTF-8", "CP932");
    ~Decoder() { if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle); }
};

std::uint32_t code_point_of(const std::string& utf8)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])); };
    switch (utf8.size()) {
    case 1: return byte(0);
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default: return 0;
    }
}

constexpr std::uint32_t geta_mark_utf8 = 0x93'80'E3;  // 〓: E3 80 93

// The UTF-8 bytes of one code, the first lowest, and their count; 0 bytes when
// CP932 gives it no character.
std::pair<std::uint32_t, std::uint32_t> utf8_of(const Decoder& decoder, std::string bytes)
{
    std::array<char, 16> out{};
    char* in = bytes.data();
    char* result = out.data();
    std::size_t in_left = bytes.size();
    std::size_t out_left = out.size();
    iconv(decoder.handle, nullptr, nullptr, nullptr, nullptr);
    if (iconv(decoder.handle, &in, &in_left, &result, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
        return {0, 0};
    const std::string utf8(out.data(), static_cast<std::size_t>(result - out.data()));
    const std::uint32_t code_point = code_point_of(utf8);
    if (utf8.empty() || utf8.size() > 3 || (code_point >= 0xE000 && code_point <= 0xF8FF))
        return {0, 0};
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < utf8.size(); ++k)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])) << (8 * k);
    return {value, static_cast<std::uint32_t>(utf8.size())};
}

// The entry for the text that goes on with first and then second.
std::uint32_t entry_of(const Decoder& decoder, std::uint8_t first, std::uint8_t second)
{
    const bool lead = is_sjis_lead(first);
    const bool pair = lead && is_sjis_trail(second);
    std::string bytes(1, static_cast<char>(first));
    if (pair)
        bytes.push_back(static_cast<char>(second));
    // A lead byte that nothing trails has no character.
    auto [utf8, count] = lead && !pair ? std::pair<std::uint32_t, std::uint32_t>{0, 0} : utf8_of(decoder, bytes);
    const bool geta = count == 0 || (pair && first == 0x81 && second == 0xAC);
    if (count == 0)
        utf8 = geta_mark_utf8, count = 3;
    const std::uint32_t taken = pair ? 2 : 1;
    return utf8 | (count | taken << 2 | (geta ? 1U : 0U) << 4) << 24;
}

void write_table(std::ostream& out, const char* name, std::size_t size, auto entry_at)
{
    out << "inline constexpr std::array<std::uint32_t, " << size << "> " << name << "{{";
    for (std::size_t k = 0; k < size; ++k) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X,", entry_at(k));
        out << (k % 8 == 0 ? "\n    " : " ") << hex;
    }
    out << "\n}};\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_cp932_utf8_table HEADER\n";
        return 2;
    }
    const Decoder decoder;
    if (decoder.handle == reinterpret_cast<iconv_t>(-1)) {
        std::cerr << "make_cp932_utf8_table: the system's iconv has no CP932\n";
        return 1;
    }
    std::ofstream out(argv[1]);
    out << "// Made by make_cp932_utf8_table from the system's CP932; do not edit.\n"
           "#pragma once\n#include <array>\n#include <cstdint>\n\n";
    write_table(out, "cp932_utf8_by_two_bytes", 256 * 256, [&](std::size_t k) {
        return entry_of(decoder, static_cast<std::uint8_t>(k / 256), static_cast<std::uint8_t>(k % 256));
    });
    out.close();
    if (!out) {
        std::cerr << "make_cp932_utf8_table: " << argv[1] << " could not be written\n";
        return 1;
    }
    return 0;
}
