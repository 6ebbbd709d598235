// The converter's command line, taken argument by argument.
#pragma once
#include <span>

// Takes the arguments after the program's own: the last option argument, the
// last '@' definition-file name and the last document name count. A document
// name that names an LZH archive goes to the archive selection at once.
void take_arguments(std::span<const char* const> arguments);
