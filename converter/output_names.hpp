// The names the run settles after its arguments: the definition file beside the
// program, the temporary file and the .LOD output file.
#pragma once
#include <string_view>

// The position of the last directory separator in name; npos when there is none.
// A '/' always separates; a '\' unless it is the trail byte of a Shift-JIS pair
// (a lead byte followed by a valid trail byte), so 表 (95 5C) stays whole.
std::size_t last_separator(std::string_view name);
// definition_file_name starts as the running program's own path.
void take_program_path();
// While definition_name_from_program is set: the program's path with the
// extension of its own file name replaced by ".DEF".
void settle_definition_file_name();
// TMP's value, a '/' unless it already ends in '/' or '\', then "tesktmp.$$$";
// without TMP, or with an empty one, "tesktmp.$$$" in the current directory.
void settle_temporary_file_name();
// The document's name (whole, or with keep_directory clear only what follows its
// last separator) with the extension of its own part cut and ".LOD" appended:
// -cj /x/my.docs/NOTES gives /x/my.docs/NOTES.LOD, and .profile .profile.LOD.
void settle_output_file_name(bool keep_directory);
