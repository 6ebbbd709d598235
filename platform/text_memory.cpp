#include "platform/text_memory.hpp"

#include <cstring>
#include <sys/mman.h>

namespace {

// The start of the memory that is left in small pages.
constexpr std::size_t small_pages_bytes = 2 * 1024 * 1024;

// New memory of capacity bytes, or nullptr. Only a hint asks for huge pages:
// without them the memory serves as well. The first bytes, which the first
// screen waits for, stay in small pages: the first touch of a huge page may
// wait until the system has made one.
char* obtain(std::size_t capacity)
{
    void* bytes = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED)
        return nullptr;
    if (capacity > small_pages_bytes)
        madvise(static_cast<char*>(bytes) + small_pages_bytes, capacity - small_pages_bytes, MADV_HUGEPAGE);
    return static_cast<char*>(bytes);
}

}  // namespace

bool reserve_text_memory(TextMemory& memory, std::size_t capacity)
{
    if (capacity <= memory.capacity)
        return true;
    char* bytes = obtain(capacity);
    if (bytes == nullptr)
        return false;
    if (memory.bytes != nullptr)
        std::memcpy(bytes, memory.bytes, memory.capacity);
    release_text_memory(memory);
    memory = {bytes, capacity};
    return true;
}

void release_text_memory(TextMemory& memory)
{
    if (memory.bytes != nullptr)
        munmap(memory.bytes, memory.capacity);
    memory = TextMemory{};
}
