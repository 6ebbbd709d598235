// tesk-export's run: the command line, the definition file, the plan of what to
// convert, the workers that convert it, and the messages, report and summary in
// input order.
#pragma once

// Runs tesk-export on its command line; ends the process with the run's status.
[[noreturn]] void run_export(int argument_count, char** arguments);
