// A file name's extension, found by a plain byte search.
#pragma once

// Ends the name before its last '.', wherever that stands, directory part
// included; a name without '.' stays whole. No Shift-JIS trail byte is 0x2E,
// so the search is safe for Japanese names.
void cut_extension(char* name);
