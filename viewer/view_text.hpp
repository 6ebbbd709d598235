// The viewer's whole run: it takes the screen, checks its size, loads the file
// named by its one argument, shows it and runs the key loop until ESC.
#pragma once
#include "platform/console_text.hpp"

// Returns the exit status: 0 after ESC, 1 for a refused screen, a missing
// argument or a file that cannot be opened. The screen is released on every way out.
int view_text(int argument_count, char** arguments);
