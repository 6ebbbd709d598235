// Where a configuration file of the installation or of the user lies, besides
// the one beside the running program.
#pragma once
#include <span>
#include <string_view>

// The user's configuration: $XDG_CONFIG_HOME/relative, or ~/.config/relative
// ($HOME's) where XDG_CONFIG_HOME is unset, empty or not an absolute path. False
// when neither variable gives a directory or the result does not fit path_out
// (which always ends in a zero byte).
bool user_configuration_path(std::string_view relative, std::span<char> path_out);

// The installation's configuration: etc/relative under the prefix the running
// program is installed in, the directory above its own (/usr/local/bin/tesk:
// /usr/local/etc/relative). A prefix named usr keeps its configuration in the
// etc beside it, as the Filesystem Hierarchy Standard has it (/usr/bin/tesk:
// /etc/relative). False when the program's path cannot be had or the result does
// not fit path_out (which always ends in a zero byte).
bool installed_configuration_path(std::string_view relative, std::span<char> path_out);
