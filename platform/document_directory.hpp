// The environment variable by which tesk tells its viewer where the shown
// text's document lies when that is not the current directory: a member
// extracted from an archive lies in the run's own directory, and the text names
// it by its bare name. The viewer's floppy transfer runs mob there.
#pragma once

inline constexpr char document_directory_variable[] = "TESK_DOCUMENT_DIRECTORY";
