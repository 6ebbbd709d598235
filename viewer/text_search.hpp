// Finding a pattern in the viewer's text: by Shift-JIS characters (a hit
// starts on a character's first byte, never on the second byte of a
// double-byte character), wherever it starts, also when it runs on from one
// piece of a long line into the next. A pattern without a capital letter
// matches its Latin letters in either case and either width (abc finds ABC,
// ＡＢＣ and ａｂｃ); one with a capital matches byte for byte.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "viewer/view_state.hpp"

// Whether pattern matches either case: it holds a small letter and no capital.
bool matches_either_case_of(std::string_view pattern);
// The first hit of pattern (Shift-JIS, not empty, no line feed) in the lines
// from line index from on, loading the text as far as the search goes; line
// -1 when there is none.
TextHit find_forward(std::string_view pattern, std::int64_t from);
// The last hit of pattern in the lines before line index before, the last of
// them in its line first; line -1 when there is none.
TextHit find_backward(std::string_view pattern, std::int64_t before);
// The parts of line index that hits of pattern cover, in order (a hit run on
// from the piece before starts at position 1, one that runs on into the next
// ends with the line); at most hits.size() of them. Their count.
std::size_t hits_on_line(std::string_view pattern, std::int64_t index, std::span<TextHit> hits);
