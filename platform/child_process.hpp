// Starting the outside programs and the viewer, and waiting for them.
#pragma once
#include <span>
#include <string_view>

#include "platform/run_signals.hpp"

// Starts arguments[0] (found by find_program) with the arguments as separate words
// and waits for it. With standard_output other than -1, the child's standard
// output is that descriptor. While the child runs, SIGINT and SIGQUIT are ignored
// here and an ending signal reaches the child as on_end says (run_signals.hpp);
// the child starts with default dispositions, but for the signals ignored when
// this program started. Returns -1 when the program cannot be started, with
// errno saying why, else the child's end code: the exit status in the low byte,
// the number of the signal that ended it, if any, in the high byte (SIGHUP for
// a child hung up and not waited for). With directory not null, the child
// starts in that directory; -1 when it cannot.
int run_program(std::span<const std::string_view> arguments, int standard_output = -1,
                ChildOnEnd on_end = ChildOnEnd::same_signal, const char* directory = nullptr);
