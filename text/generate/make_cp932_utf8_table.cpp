// make_cp932_utf8_table: works out, once at build time, the UTF-8 form of every
// Shift-JIS code as CP932 decodes it (NEC and IBM characters included), and
// writes it as a C++ header of two constant tables.
//   make_cp932_utf8_table HEADER
// An entry holds the UTF-8 bytes, the first one lowest, and their count in its
// top byte; a count of 0 marks a code without a character: one CP932 leaves
// unassigned, and one it gives only a private-use code point (U+E000-U+F8FF),
// which stands for no character anyone else can read.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <string>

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

// The entry for the bytes of one code, or 0 when CP932 gives it no character.
std::uint32_t entry_of(const Decoder& decoder, std::string bytes)
{
    std::array<char, 16> out{};
    char* in = bytes.data();
    char* result = out.data();
    std::size_t in_left = bytes.size();
    std::size_t out_left = out.size();
    iconv(decoder.handle, nullptr, nullptr, nullptr, nullptr);
    if (iconv(decoder.handle, &in, &in_left, &result, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
        return 0;
    const std::string utf8(out.data(), static_cast<std::size_t>(result - out.data()));
    const std::uint32_t code_point = code_point_of(utf8);
    if (utf8.empty() || utf8.size() > 3 || (code_point >= 0xE000 && code_point <= 0xF8FF))
        return 0;
    std::uint32_t entry = static_cast<std::uint32_t>(utf8.size()) << 24;
    for (std::size_t k = 0; k < utf8.size(); ++k)
        entry |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])) << (8 * k);
    return entry;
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
           "#pragma once\n#include <array>\n#include <cstdint>\n\n"
           "// A byte on its own, by its value.\n";
    write_table(out, "cp932_single_utf8", 256, [&](std::size_t byte) {
        return entry_of(decoder, std::string(1, static_cast<char>(byte)));
    });
    out << "\n// Two bytes, by (lead - 0x80) * 256 + trail for the leads 0x80-0xFF.\n";
    write_table(out, "cp932_double_utf8", 128 * 256, [&](std::size_t k) {
        const std::string bytes{static_cast<char>(0x80 + k / 256), static_cast<char>(k % 256)};
        return entry_of(decoder, bytes);
    });
    out.close();
    if (!out) {
        std::cerr << "make_cp932_utf8_table: " << argv[1] << " could not be written\n";
        return 1;
    }
    return 0;
}
