// The start-up probe: a concealed question to a UTF-8 terminal, asked once, of
// the columns it gives an East Asian ambiguous character and whether it repeats
// characters (CSI b). The first screen goes out behind it without waiting; the
// answer is taken at the first key read, or when it has come by then.
// TESK_AMBIGUOUS_WIDTH (1 or 2) sets the width over what the terminal answers.
#pragma once
#include "console/terminal/screen_renderer.hpp"

// Asks the terminal, the first time only and only on a UTF-8 terminal, and sets
// what the renderer knows to what the probe left (attributes off, the width
// setting applied).
void probe_terminal_once(TerminalRenderer& renderer);
// Takes the answer into the renderer, waiting for it until its time is up;
// without an answer the ambiguous characters are one column wide and nothing
// is repeated. True when the ambiguous width is now other than the one the
// screen was drawn with.
bool take_probe_answer(TerminalRenderer& renderer);
// The same when the answer has come already; never waits.
bool take_arrived_probe_answer(TerminalRenderer& renderer);
