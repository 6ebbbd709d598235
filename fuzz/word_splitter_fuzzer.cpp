// The command-line word splitter on arbitrary bytes. A line that splits must
// give words that lie inside the words' own buffer and take no more bytes than
// the line had.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/word_splitter.hpp"

namespace {

CommandWords words;

bool inside_buffer(std::string_view word)
{
    const char* start = words.bytes.data();
    return word.empty() || (word.data() >= start && word.data() + word.size() <= start + words.bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    words.word_count = 0;
    words.output_redirected = false;
    words.output_file = {};
    if (split_command_line(line, words) != SplitOutcome::split)
        return 0;
    if (words.word_count > command_word_capacity)
        __builtin_trap();
    std::size_t word_bytes = 0;
    for (std::size_t n = 0; n < words.word_count; ++n) {
        if (!inside_buffer(words.words[n]))
            __builtin_trap();
        word_bytes += words.words[n].size();
    }
    if (word_bytes > line.size() || (words.output_redirected && !inside_buffer(words.output_file)))
        __builtin_trap();
    return 0;
}
