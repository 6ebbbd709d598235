// Finding a pattern in the viewer's text: byte for byte, by Shift-JIS
// characters (a hit starts on a character's first byte, never on the second byte
// of a double-byte character), within one line's piece.
#pragma once
#include <cstdint>
#include <string_view>

#include "viewer/view_state.hpp"

// The first hit of pattern (Shift-JIS, not empty, no line feed) in the lines
// from line index from on, loading the text as far as the search goes; line
// -1 when there is none.
TextHit find_forward(std::string_view pattern, std::int64_t from);
// The last hit of pattern in the lines before line index before, the last of
// them in its line first; line -1 when there is none.
TextHit find_backward(std::string_view pattern, std::int64_t before);
