// A file name's extension: what follows the last '.' of the name's own part
// (the last part of a path). Leading dots are no extension: ".profile" has none.
#pragma once
#include <string_view>

// The own_name, the last part of a path (it holds no directory separator),
// without its extension; a name without one stays whole. No Shift-JIS trail
// byte is 0x2E, so the byte search is safe for Japanese names.
std::string_view without_extension(std::string_view own_name);
// Ends own_name (as without_extension) before its extension.
void cut_extension(char* own_name);
