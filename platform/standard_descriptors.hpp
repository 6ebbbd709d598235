// Standard input, output and error, there before anything else is opened.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no
// file the program opens later takes its number: a text file on descriptor 1
// would receive the console's messages. Every program calls it first. When
// /dev/null cannot be opened, the program ends with status 1 at once: there
// is nowhere safe to say so.
void open_closed_standard_descriptors();
