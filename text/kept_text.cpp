#include "text/kept_text.hpp"

#include <algorithm>
#include <cstring>

namespace {

// A block is twice the one before, from a small first one (many stores keep a
// few names) to a bound (a text larger than it gets a block of its own size).
constexpr std::size_t first_block_bytes = 512;
constexpr std::size_t largest_block_bytes = 64 * 1024;

}  // namespace

std::string_view keep_text(KeptText& kept, std::initializer_list<std::string_view> pieces)
{
    std::size_t size = 0;
    for (const std::string_view piece : pieces)
        size += piece.size();
    if (kept.room < size + 1) {
        const std::size_t usual = std::min(largest_block_bytes, first_block_bytes << std::min<std::size_t>(kept.blocks.size(), 8));
        kept.room = std::max(usual, size + 1);
        kept.blocks.push_back(std::make_unique_for_overwrite<char[]>(kept.room));
        kept.free = kept.blocks.back().get();
    }
    char* const start = kept.free;
    for (const std::string_view piece : pieces)
        if (!piece.empty()) {
            std::memcpy(kept.free, piece.data(), piece.size());
            kept.free += piece.size();
        }
    *kept.free++ = '\0';
    kept.room -= size + 1;
    return {start, size};
}
