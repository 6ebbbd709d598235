// A name as an absolute path, for a child that runs in another directory.
#pragma once
#include <span>
#include <string_view>

// Puts name into path, the current directory and a '/' in front of a relative
// one. False, errno saying why, when the current directory cannot be had or the
// path does not fit.
bool absolute_path(std::string_view name, std::span<char> path);
