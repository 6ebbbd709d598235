// What a program writes while the screen is released goes straight to the
// terminal at its own cursor, as a plain console shows it; the terminal's modes
// and attributes stay the user's.
#pragma once
#include "console/fmr/console_sequences.hpp"
#include "console/terminal/screen_renderer.hpp"

// Composes one event of the console stream written straight.
void render_straight(TerminalRenderer& renderer, const ConsoleEvent& event);
