// mbatwin: a menu on the terminal. It shows the lines of a list file under a
// title, lets the user pick one, and writes the answer form of -o or -O with
// "$0" replaced by the chosen line to standard output, which is normally
// redirected to a selection file. ESC writes nothing and ends with status 1, as
// does a list without lines or one too long to show, which shows no menu.
#include <string>
#include <string_view>
#include <vector>

#include "messages/mbatwin_messages.hpp"
#include "outside/mbatwin/menu_options.hpp"
#include "outside/mbatwin/menu_view.hpp"
#include "console/console_screen.hpp"
#include "platform/console_text.hpp"
#include "platform/standard_descriptors.hpp"
#include "platform/standard_requests.hpp"
#include "text/visible_name.hpp"

int main(int argc, char** argv)
{
    open_closed_standard_descriptors();
    start_console();
    if (answer_standard_request(argc, argv, "mbatwin", mbatwin_message::help_synopsis))
        return 0;
    MenuOptions options;
    if (!read_menu_options(argc, argv, options)) {
        put_console_text(ConsoleStream::error, mbatwin_message::usage);
        return 1;
    }
    std::vector<std::string> lines;
    const std::string list_file = visible_name(options.list_file);
    switch (load_menu_lines(options.list_file, lines)) {
    case MenuListRead::unreadable:
        put_console_format(ConsoleStream::error, mbatwin_message::list_unreadable_format, list_file);
        return 1;
    case MenuListRead::too_large:
        put_console_format(ConsoleStream::error, mbatwin_message::list_too_large_format, list_file);
        return 1;
    case MenuListRead::read:
        break;
    }
    // Without a line to pick, the menu would only hide what was written before it,
    // such as the archiver's reason for an empty listing.
    if (lines.empty()) {
        put_console_format(ConsoleStream::error, mbatwin_message::nothing_to_choose_format, list_file);
        return 1;
    }
    open_console();
    if (console_size().rows < menu_least_rows || console_size().columns < 1) {
        close_console();
        put_console_text(ConsoleStream::error, mbatwin_message::terminal_too_small);
        return 1;
    }
    const int chosen = run_menu(options.title, lines);
    close_console();
    // Leaving with ESC writes nothing and, as nothing was chosen, ends with 1.
    if (chosen < 0)
        return 1;
    put_console_bytes(ConsoleStream::output, compose_answer(options.answer_form, lines[chosen]));
    return 0;
}
