// Whether a name is already taken in the file system.
#pragma once
#include <fcntl.h>

// True when name is taken by any directory entry: a file, a directory, a link of
// any kind (even one that points nowhere), looked up in at_directory. Nothing
// is opened or followed.
bool entry_exists(const char* name, int at_directory = AT_FDCWD);
