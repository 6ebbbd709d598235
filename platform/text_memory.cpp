#include "platform/text_memory.hpp"

#include <sys/mman.h>

namespace {

void* obtain(const TextMemory& memory, std::size_t capacity)
{
    if (memory.bytes == nullptr)
        return mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mremap(memory.bytes, memory.capacity, capacity, MREMAP_MAYMOVE);
}

}  // namespace

bool reserve_text_memory(TextMemory& memory, std::size_t capacity)
{
    if (capacity <= memory.capacity)
        return true;
    void* bytes = obtain(memory, capacity);
    if (bytes == MAP_FAILED)
        return false;
    // Only a hint: without huge pages the memory serves as well.
    madvise(bytes, capacity, MADV_HUGEPAGE);
    memory = {static_cast<char*>(bytes), capacity};
    return true;
}

void release_text_memory(TextMemory& memory)
{
    if (memory.bytes != nullptr)
        munmap(memory.bytes, memory.capacity);
    memory = TextMemory{};
}
