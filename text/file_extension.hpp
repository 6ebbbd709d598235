// A file name's extension: what follows the last '.' of the name's own part
// (the last part of a path). Leading dots are no extension: ".profile" has none.
#pragma once

// Ends own_name, the last part of a path (it holds no directory separator),
// before its extension; a name without one stays whole. No Shift-JIS trail
// byte is 0x2E, so the byte search is safe for Japanese names.
void cut_extension(char* own_name);
