// The floppy transfer: hands the shown document's name and a drive chosen with
// one key to the outside floppy tool, then puts the viewer's screen back.
#pragma once

void run_floppy_transfer();
