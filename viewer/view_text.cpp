#include "viewer/view_text.hpp"

#include <array>

#include "platform/console_text.hpp"
#include "platform/limits.hpp"
#include "platform/program_path.hpp"
#include "viewer/key_loop.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_drawing.hpp"
#include "viewer/text_lines.hpp"
#include "viewer/view_state.hpp"

namespace {

// The smallest screen the header and the text area fit on.
constexpr int minimum_rows = 20;
constexpr int minimum_columns = 80;

// 取得した画面サイズが非対応です\n
constexpr const char* size_refused =
    "\x8e\xe6\x93\xbe\x82\xb5\x82\xbd\x89\xe6\x96\xca\x83T\x83" "C\x83Y\x82\xaa\x94\xf1\x91\xce\x89\x9e\x82\xc5\x82\xb7\n";
//  : %sはTESKの専用ﾋﾞｭｰﾜｰです\n
constexpr const char* usage_format = " : %s\x82\xcdTESK\x82\xcc\x90\xea\x97p\xcb\xde\xad\xb0\xdc\xb0\x82\xc5\x82\xb7\n";

void end_viewer()
{
    free_text();
    release_screen();
    // The last view stays; what comes next starts on the bottom text row.
    locate(last_text_row(), 1);
}

}  // namespace

void write_usage(ConsoleStream stream, const char* argument_zero)
{
    std::array<char, name_capacity_bytes> program{};
    const char* path = running_program_path(program) ? program.data() : argument_zero;
    put_console_text(stream, "\n");
    put_console_text(stream, "TESK v0.24");
    put_console_format(stream, usage_format, path);
}

int view_text(int argument_count, char** arguments)
{
    clear_screen();
    take_screen();
    get_screen_size();
    if (view_state.screen_rows < minimum_rows || view_state.screen_columns < minimum_columns) {
        put_text(size_refused);
        release_screen();
        return 1;
    }
    if (argument_count < 2) {
        write_usage(ConsoleStream::error, arguments[0]);
        release_screen();
        return 1;
    }
    // The name is used whole, whatever its length.
    if (!load_text(arguments[1])) {
        release_screen();
        return 1;
    }
    draw_header(stored_line(0));
    draw_text_area();
    run_key_loop();
    end_viewer();
    return 0;
}
