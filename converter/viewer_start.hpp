// Showing the converted text: the viewer started on the temporary file.
#pragma once
#include <string_view>
#include <vector>

// The words of a viewer command from PAGER: split at blanks (spaces and tabs),
// never through a shell, so "less -R" is the program less with the option -R.
std::vector<std::string_view> viewer_command_words(std::string_view command);

// How the viewer ran.
enum class ViewerOutcome { shown, not_started };

// Starts the viewer (run_settings.viewer_command: one program name, or PAGER's
// words) with the temporary file's name as its last argument and waits for it.
// A viewer that cannot be started is told in one line on standard error (the
// command and the system's reason); one that ends with a status other than 0,
// or by a signal, in one line naming it.
ViewerOutcome show_in_viewer();
