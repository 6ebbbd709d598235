// The search prompt on the screen's last row: a pattern typed in the
// terminal's encoding, kept as Shift-JIS.
#pragma once
#include "console/fmr/key_codes.hpp"
#include "platform/terminal_encoding.hpp"
#include "platform/utf8_to_sjis.hpp"
#include "viewer/view_state.hpp"

// The Shift-JIS form of the character a key types on a terminal of encoding;
// none (length 0) for a key that types no character Shift-JIS can hold.
SjisCharacter sjis_of_typed(const TypedKey& key, TerminalEncoding encoding);
// Shows prompt on the last row and reads a pattern behind it into search
// (pattern and length): Backspace takes back a whole character, Enter ends it
// (true, also when it is empty), ESC or the stop key gives up (false). The
// prompt and the pattern stay on the row.
bool read_search_pattern(char prompt, LastSearch& search);
