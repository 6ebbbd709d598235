#include "viewer/view_text.hpp"

#include <array>
#include <string_view>

#include "messages/teskv_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/limits.hpp"
#include "platform/program_path.hpp"
#include "viewer/key_loop.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/status_row.hpp"
#include "viewer/text_drawing.hpp"
#include "viewer/text_lines.hpp"
#include "viewer/view_state.hpp"

namespace {

// The last view stays; what comes next starts on the last row, cleared.
void end_viewer()
{
    free_text();
    locate(view_state.screen_rows, 1);
    for (int column = 1; column <= view_state.screen_columns; ++column)
        put_char(' ');
    locate(view_state.screen_rows, 1);
    release_screen();
}

// The usage text on standard error, naming the program's own path (else
// argument_zero).
void write_usage(const char* argument_zero)
{
    std::array<char, name_capacity_bytes> program{};
    const char* path = running_program_path(program) ? program.data() : argument_zero;
    put_console_text(ConsoleStream::error, "\n");
    put_console_text(ConsoleStream::error, teskv_message::banner);
    put_console_format(ConsoleStream::error, teskv_message::usage_format, path);
}

}  // namespace

int view_text(int argument_count, char** arguments)
{
    // The file is opened and its start read before anything touches the
    // terminal: a file that cannot be shown is told on standard error alone.
    // The name is used whole, whatever its length. Without one, or with "-",
    // standard input is the text when it is one.
    const bool standard_input = argument_count < 2 || std::string_view(arguments[1]) == "-";
    bool text_opened = false;
    if (standard_input) {
        text_opened = open_standard_input_text();
        view_state.file_name = teskv_message::standard_input_name;
    } else {
        if (!open_text(arguments[1]))
            return 1;
        text_opened = true;
        // The status row names the file by its last part.
        const std::string_view name = arguments[1];
        const std::size_t slash = name.find_last_of('/');
        view_state.file_name = slash == std::string_view::npos || slash + 1 == name.size() ? name : name.substr(slash + 1);
    }
    open_screen();
    if (!console_takes_full_screen())
        return 1;
    // A screen too small is told at the cursor, on a line of its own, and the
    // screen is left as it was.
    get_screen_size();
    if (!screen_fits()) {
        put_size_message(teskv_message::size_refused_format);
        put_char('\r');
        return 1;
    }
    if (!text_opened) {
        clear_screen();
        write_usage(arguments[0]);
        return 1;
    }
    // Cleared once taken: what is drawn then goes out as changes to a blank screen.
    take_screen();
    clear_screen();
    leave_clean_last_row();
    start_status_row();
    redraw_screen();
    run_key_loop();
    end_viewer();
    return 0;
}
