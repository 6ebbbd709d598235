// The console streams. The programs' own text is Shift-JIS; on a terminal whose
// locale is UTF-8 it is converted on its way out. Names from the file system pass
// unconverted, their control bytes made visible; in any other locale the
// program's own text passes unchanged.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

enum class ConsoleStream { output, error };

// Reads the locale and makes standard output and standard error unbuffered.
void start_console();
// Writes the program's own Shift-JIS text.
void put_console_text(ConsoleStream stream, std::string_view sjis_text);
// Writes bytes unchanged (escape sequences).
void put_console_bytes(ConsoleStream stream, std::string_view bytes);
// Writes a colour or display sequence unchanged, but only when the stream is a
// terminal and NO_COLOR is unset or empty: a file, a pipe or a reader who asked
// for no colour gets the words alone.
void put_console_decoration(ConsoleStream stream, std::string_view sequence);
// Writes a Shift-JIS format holding one "%s", with name (a file name, a member
// name: text from outside) inserted as visible_name shows it.
void put_console_format(ConsoleStream stream, std::string_view sjis_format, std::string_view name);
// A message as the console shows it: the Shift-JIS format with each "%s" and
// "%r" replaced, in order, by the next of the parts: at "%s" a name from outside,
// as visible_name shows it; at "%r" the program's own text (a reason, a count),
// in the console's encoding like the format.
std::string console_message(std::string_view sjis_format, std::initializer_list<std::string_view> parts);
