// Memory for the bytes of a text that is read in: taken from the system
// untouched, so that only the pages written cost memory (in huge pages where
// the system gives them, which makes filling it faster). Reserved once for
// the size expected, it grows only when more comes, its bytes then copied.
#pragma once
#include <cstddef>

struct TextMemory {
    char* bytes = nullptr;
    std::size_t capacity = 0;
};

// Makes memory at least capacity bytes large, the bytes it holds kept. False
// when the system has no more; memory is then as it was.
bool reserve_text_memory(TextMemory& memory, std::size_t capacity);
void release_text_memory(TextMemory& memory);
