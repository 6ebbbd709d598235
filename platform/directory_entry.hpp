// Whether a name is already taken in the file system.
#pragma once

// True when name is taken by any directory entry: a file, a directory, a link of
// any kind (even one that points nowhere). Nothing is opened or followed.
bool entry_exists(const char* name);
