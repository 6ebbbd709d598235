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
enum class PromptEnd : std::uint8_t { entered, given_up, viewer_ends };

// Shows prompt on the last row and reads a pattern behind it into search
// (pattern and length): Backspace takes back a whole character; Up and Down
// step through the patterns entered before in this run; a character that
// Shift-JIS cannot hold is not taken, and a note behind the pattern says so
// until the next key; a new size draws the screen and the prompt anew. Enter
// ends it (entered, also when it is empty), ESC or the stop key gives up
// (given_up), and viewer_ends when ESC ended the viewer while the window was
// too small. The prompt and the pattern stay on the row.
PromptEnd read_search_pattern(char prompt, LastSearch& search);
