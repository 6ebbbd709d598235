// The viewer's key loop: scrolling by lines, pages and two-column steps, the
// jumps to the ends, the shell and the floppy transfer, until ESC.
#pragma once
#include "platform/key_input.hpp"

// Reads keys and carries out their actions until ESC or the stop key.
void run_key_loop();
// Carries out the action of one key; false for a key that ends the viewer.
bool carry_out_key(KeyCode key);
// Starts the command interpreter with the screen released, then redraws.
void run_shell();
