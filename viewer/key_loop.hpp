// The viewer's key loop: scrolling by lines, pages and two-column steps, the
// jumps to the ends, the shell and the floppy transfer, until ESC.
#pragma once

// Reads keys and carries out their actions until ESC or the stop key.
void run_key_loop();
