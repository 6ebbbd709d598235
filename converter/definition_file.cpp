#include "converter/definition_file.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "converter/external_chars.hpp"
#include "converter/name_capacity.hpp"
#include "converter/run_settings.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/configuration_paths.hpp"
#include "platform/console_text.hpp"
#include "platform/limits.hpp"
#include "text/bounded_text.hpp"
#include "text/kanji_codes.hpp"

namespace {

// A line is read in pieces of at most 1023 bytes; each piece counts as a line.
constexpr std::size_t definition_line_buffer_bytes = 1024;
constexpr int lines_a_group = 6;
constexpr int cells_a_line = 16;
constexpr std::size_t first_cell_column = 8;  // columns 0-7 hold a label
constexpr std::size_t columns_a_cell = 3;     // marker, first byte, second byte
constexpr char jis_marker = '=';

std::array<char, definition_line_buffer_bytes> line_buffer{};

// Reads the next line or piece. The buffer is cleared first, so columns past
// the end of a short line read as zeros, never as the line before.
bool read_definition_line()
{
    line_buffer.fill('\0');
    return read_text_line(run_settings.definition_stream, line_buffer);
}

std::uint8_t column(std::size_t at)
{
    return static_cast<std::uint8_t>(line_buffer[at]);
}

// Cell k of the line: '=' then a Shift-JIS character, stored as its JIS code;
// any other marker, then two bytes written as they stand.
void take_cell(int group, int entry, std::size_t at)
{
    const std::uint8_t first = column(at + 1);
    const std::uint8_t second = column(at + 2);
    if (column(at) == jis_marker) {
        const std::uint16_t jis = sjis_to_jis(static_cast<std::uint16_t>(first << 8 | second));
        external_chars.ext_char_kind[group][entry] = ext_kind_jis;
        external_chars.ext_char_first[group][entry] = jis >> 8;
        external_chars.ext_char_second[group][entry] = jis & 0xFF;
    } else {
        external_chars.ext_char_kind[group][entry] = ext_kind_raw;
        external_chars.ext_char_first[group][entry] = first;
        external_chars.ext_char_second[group][entry] = second;
    }
}

void read_external_char_lines()
{
    for (int group = 0; group < ext_group_count; ++group) {
        for (int line = 0; line < lines_a_group; ++line) {
            if (!read_definition_line()) {
                put_console_text(ConsoleStream::error, tesk_message::definition_read_failure);
                end_run(1);
            }
            for (int cell = 0; cell < cells_a_line; ++cell)
                take_cell(group, cells_a_line * line + cell, first_cell_column + columns_a_cell * cell);
        }
    }
}

// Line 49 names the viewer, up to its line feed, as one program name; without
// it PAGER does, as a program and its arguments; else the viewer stays "teskv".
void settle_viewer_command()
{
    if (read_definition_line()) {
        const std::string_view line = text_of(line_buffer);
        take_name(run_settings.viewer_command, line.substr(0, line.find('\n')), tesk_message::viewer_command_label);
        return;
    }
    if (const char* pager = std::getenv("PAGER")) {
        take_name(run_settings.viewer_command, pager, "PAGER");
        run_settings.viewer_command_from_pager = true;
    }
}

constexpr std::string_view configured_definition_file = "tesk/tesk.DEF";

// The definition file at path, when it opens; it then names the run's definition file.
bool open_definition_at(const std::array<char, name_capacity_bytes>& path)
{
    run_settings.definition_stream = open_text_input(path.data());
    if (!is_open(run_settings.definition_stream))
        return false;
    take_name(run_settings.definition_file_name, text_of(path), tesk_message::definition_file_name_label);
    return true;
}

// The file an '@' argument names, or else the first that opens of: tesk.DEF
// beside the program's real path (so a moved tree carries its own), the user's
// $XDG_CONFIG_HOME/tesk/tesk.DEF, the installation's etc/tesk/tesk.DEF.
void open_definition_file()
{
    run_settings.definition_stream = open_text_input(run_settings.definition_file_name.data());
    if (is_open(run_settings.definition_stream) || !run_settings.definition_name_from_program)
        return;
    std::array<char, name_capacity_bytes> path{};
    if (user_configuration_path(configured_definition_file, path) && open_definition_at(path))
        return;
    if (installed_configuration_path(configured_definition_file, path))
        open_definition_at(path);
}

}  // namespace

void read_definition_file()
{
    open_definition_file();
    // When none opens, the message names the first looked for.
    if (!is_open(run_settings.definition_stream))
        end_run_on_unopened_file(text_of(run_settings.definition_file_name));
    read_external_char_lines();
    settle_viewer_command();
    run_settings.definition_stream = {};
}
