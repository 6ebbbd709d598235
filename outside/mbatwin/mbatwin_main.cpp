// mbatwin: a menu on the terminal. It shows the lines of a list file under a
// title, lets the user pick one, and writes the answer form of -o or -O with
// "$0" replaced by the chosen line to standard output, which is normally
// redirected to a selection file. ESC writes nothing and ends with status 1, as
// does a list without lines or one too long to show, which shows no menu.
#include <string>
#include <string_view>
#include <vector>

#include "outside/mbatwin/menu_options.hpp"
#include "outside/mbatwin/menu_view.hpp"
#include "console/console_screen.hpp"
#include "platform/console_text.hpp"
#include "platform/standard_requests.hpp"
#include "text/visible_name.hpp"

namespace {

constexpr std::string_view usage = "usage: mbatwin [-Ttitle] [-oanswer] listfile\n";

}  // namespace

int main(int argc, char** argv)
{
    start_console();
    if (answer_standard_request(argc, argv, "mbatwin", usage))
        return 0;
    MenuOptions options;
    if (!read_menu_options(argc, argv, options)) {
        put_console_text(ConsoleStream::error, usage);
        return 1;
    }
    std::vector<std::string> lines;
    const std::string list_file = visible_name(options.list_file);
    switch (load_menu_lines(options.list_file, lines)) {
    case MenuListRead::unreadable:
        put_console_format(ConsoleStream::error, "mbatwin: cannot read %s\n", list_file);
        return 1;
    case MenuListRead::too_large:
        put_console_format(ConsoleStream::error, "mbatwin: %s: more than 1 MiB or 65535 lines, too long a list to show\n",
                           list_file);
        return 1;
    case MenuListRead::read:
        break;
    }
    // Without a line to pick, the menu would only hide what was written before it,
    // such as the archiver's reason for an empty listing.
    if (lines.empty()) {
        put_console_format(ConsoleStream::error, "mbatwin: %s: nothing to choose from\n", list_file);
        return 1;
    }
    open_console();
    if (console_size().rows < menu_least_rows || console_size().columns < 1) {
        close_console();
        put_console_text(ConsoleStream::error, "mbatwin: no terminal large enough to show the menu on\n");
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
