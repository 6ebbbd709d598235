// The definition file: the external-character tables and the viewer's name.
#pragma once

// Reads run_settings.definition_file_name into external_chars and settles
// run_settings.viewer_command. Ends the run (status 1) when it cannot.
void read_definition_file();
