// Many short texts kept together, each where it was first put for as long as
// the store lives: their views stay good as more are kept, and keeping one
// costs no allocation of its own.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

struct KeptText {
    std::vector<std::unique_ptr<char[]>> blocks;
    char* free = nullptr;     // in the last block
    std::size_t room = 0;     // bytes free there
};

// Keeps the pieces, one after another, as one text followed by a NUL byte (so
// that its data() can be given to the system as a name); its view, without the NUL.
std::string_view keep_text(KeptText& kept, std::initializer_list<std::string_view> pieces);
