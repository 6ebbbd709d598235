// The viewer's key loop: scrolling by lines, pages and two-column steps, the
// jumps to the ends, the shell and the floppy transfer, until ESC.
#pragma once

// Reads keys and carries out their actions until ESC or the stop key.
void run_key_loop();
// Follows the screen after a new size, a stop or Ctrl-L: asks its size again,
// waits while it is below the smallest (false when ESC ends the viewer there),
// keeps the window within the text and draws everything on a cleared screen.
bool follow_screen();
