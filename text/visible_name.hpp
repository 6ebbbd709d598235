// Names and lines from outside (file names, archive members, title-list lines)
// made safe to echo on a terminal.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// True for a C0 control byte (0x00-0x1F) or DEL (0x7F).
bool is_control_byte(std::uint8_t byte);

// How a name's bytes reach the terminal: as they stand, where a UTF-8 terminal
// acts on the UTF-8 form of a C1 control; or read as Shift-JIS, each character
// converted or shown as one (a Shift-JIS terminal, the FMR console), where C2 is
// ﾂ and 80 to 9F lead a character's two bytes.
enum class NameReading : std::uint8_t { as_they_stand, as_shift_jis };

// The name as a message shows it: each C0 control byte (0x00-0x1F) and DEL as
// '^' and its caret letter (ESC as "^[", BEL as "^G", DEL as "^?"), and, for
// bytes that reach the terminal as they stand, each C1 control in its UTF-8 form
// (C2 80 to C2 9F) as "<U+0080>" to "<U+009F>", so no name can move the cursor,
// retitle the terminal or write its clipboard. Every other byte passes unchanged,
// so Shift-JIS and UTF-8 names keep their characters.
std::string visible_name(std::string_view name, NameReading reading = NameReading::as_they_stand);
