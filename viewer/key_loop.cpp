#include "viewer/key_loop.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "messages/teskv_messages.hpp"
#include "viewer/floppy_transfer.hpp"
#include "viewer/key_summary.hpp"
#include "viewer/key_table.hpp"
#include "viewer/search_moves.hpp"
#include "viewer/status_row.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_drawing.hpp"
#include "viewer/text_lines.hpp"
#include "viewer/view_state.hpp"

namespace {

// The horizontal moves go two columns at a time.
constexpr int column_step = 2;

// The window's place and size: the top line and the left column (both
// 1-based), the screen's width; the index of the last line loaded.
std::int64_t top() { return view_state.top_line; }
std::int64_t left() { return view_state.left_column; }
int width() { return view_state.screen_columns; }
std::int64_t last() { return line_count() - 1; }
int text_rows() { return text_row_count(); }
// The line index that text row i (0 for the first) shows.
std::int64_t index_of_text_row(int i) { return top() - 1 + i; }

void set_top(std::int64_t line) { view_state.top_line = line; }
void set_left(std::int64_t column) { view_state.left_column = column; }

// Whether value is below the last line's index. A limit holds for the whole
// text: while the loaded part does not pass it, more is loaded.
bool below_last_line(std::int64_t value)
{
    while (value >= last() && load_more_text()) {
    }
    return value < last();
}

// Whether the bottom row shows a line above the last one.
bool can_move_down()
{
    return below_last_line(index_of_text_row(text_rows() - 1));
}

// Whether some byte of the longest line lies right of the window.
bool can_move_right()
{
    while (left() + width() >= longest_line() && load_more_text()) {
    }
    return left() + width() < longest_line();
}

// Moves the contents of the text rows, all columns.
void move_text_rows(ScrollDirection direction, std::uint16_t amount)
{
    scroll_region(direction, amount, first_text_row, 1, static_cast<std::uint8_t>(last_text_row()),
                  static_cast<std::uint8_t>(width()));
}

void line_up()
{
    if (top() <= 1)
        return;
    set_top(top() - 1);
    move_text_rows(ScrollDirection::down, 1);
    draw_line_piece(first_text_row, 1, index_of_text_row(0), left(), width());
}

void line_down()
{
    if (!can_move_down())
        return;
    set_top(top() + 1);
    move_text_rows(ScrollDirection::up, 1);
    draw_line_piece(last_text_row(), 1, index_of_text_row(text_rows() - 1), left(), width());
}

void columns_left()
{
    if (left() <= 1)
        return;
    // From column 2 a step of two would show bytes before the lines' start.
    if (left() == 2) {
        set_left(1);
        draw_text_area();
        return;
    }
    set_left(left() - column_step);
    move_text_rows(ScrollDirection::right, column_step);
    for (int i = 0; i < text_rows(); ++i)
        draw_line_piece(first_text_row + i, 1, index_of_text_row(i), left(), column_step);
}

void columns_right()
{
    if (!can_move_right())
        return;
    set_left(left() + column_step);
    move_text_rows(ScrollDirection::left, column_step);
    for (int i = 0; i < text_rows(); ++i)
        draw_line_piece(first_text_row + i, width() - column_step + 1, index_of_text_row(i),
                        left() + width() - column_step, column_step);
}

void page_up()
{
    if (top() <= 1)
        return;
    set_top(top() > text_rows() ? top() - text_rows() : 1);
    draw_text_area();
}

void go_to_top()
{
    if (top() <= 1)
        return;
    set_top(1);
    draw_text_area();
}

// Goes where line down stops: the bottom row shows the last line.
void go_to_end()
{
    load_whole_text();
    if (!can_move_down())
        return;
    set_top(last() - text_rows() + 2);
    draw_text_area();
}

// A page further down while a whole page follows; else to the End position,
// so the text's last line comes on the bottom row and no line is passed over.
void page_down()
{
    // The top line after a page, top() + H, is at most End's, last() - H + 2.
    if (!below_last_line(top() + 2 * text_rows() - 3)) {
        go_to_end();
        return;
    }
    set_top(top() + text_rows());
    draw_text_area();
}

void leftmost()
{
    if (left() <= 1)
        return;
    set_left(1);
    draw_text_area();
}

// The last shown byte of the longest line comes to the window's last column.
void rightmost()
{
    load_whole_text();
    if (!can_move_right())
        return;
    set_left(longest_line() - width());
    draw_text_area();
}

// Keeps the window within the text on a screen of a new size: the top line
// no further than End takes it, the left column no further than rightmost.
void keep_window_within_text()
{
    // The bottom row may show the last line, no line behind it.
    if (top() > 1 && !below_last_line(index_of_text_row(text_rows() - 1) - 1))
        set_top(std::max<std::int64_t>(1, last() - text_rows() + 2));
    if (left() > 1 && !can_move_right() && left() + width() > longest_line())
        set_left(std::max<std::int64_t>(1, longest_line() - width()));
}

// Starts the command interpreter with the screen released, then redraws.
bool run_shell()
{
    release_screen();
    clear_screen();
    locate(1, 1);
    put_text(teskv_message::shell_way_back);
    // The keys typed behind the shell key were meant for the viewer's screen.
    flush_keys();
    // Its status is not looked at, and one that cannot be started is not reported.
    const std::array<std::string_view, 1> arguments{"command.com"};
    run_child(arguments);
    take_screen();
    return follow_screen();
}

// The number typed before g or %: its digits, as the last row shows them while
// it is typed. Any other key drops it.
constexpr std::size_t number_capacity_digits = 18;
std::array<char, number_capacity_digits> number_digits{};
std::size_t number_length = 0;

// Adds the digit of key to the number (a digit past the capacity is dropped)
// and shows the number on the last row.
void add_number_digit(KeyCode key)
{
    for (char digit = '0'; digit <= '9'; ++digit)
        if (key == digit_key(digit) && number_length < number_digits.size())
            number_digits[number_length++] = digit;
    draw_plain_row(view_state.screen_rows, {number_digits.data(), number_length});
    view_state.search_row_written = true;
}

// The number typed, taken (none left behind it); nullopt when none was typed.
std::optional<std::int64_t> take_number()
{
    if (number_length == 0)
        return std::nullopt;
    std::int64_t number = 0;
    for (std::size_t k = 0; k < number_length; ++k)
        number = number * 10 + (number_digits[k] - '0');
    number_length = 0;
    return number;
}

// Brings line (1-based) to the top row, or as near as the End position allows.
void go_to_line(std::int64_t line)
{
    line = std::max<std::int64_t>(line, 1);
    // At most End's top line, last() - H + 2, when the text goes on that far.
    if (!below_last_line(line + text_rows() - 3))
        line = std::max<std::int64_t>(1, last() - text_rows() + 2);
    if (line == top())
        return;
    set_top(line);
    draw_text_area();
}

// The line that percent (0 to 100) of the text's lines lie before comes to
// the top row.
void go_to_percentage(std::int64_t percent)
{
    load_whole_text();
    go_to_line(std::min<std::int64_t>(percent, 100) * line_count() / 100);
}

// Carries out the action of one key; false for a key that ends the viewer.
bool carry_out_key(KeyCode key)
{
    const std::optional<ViewAction> action = action_of(key);
    if (action == ViewAction::number_digit) {
        add_number_digit(key);
        return true;
    }
    const std::optional<std::int64_t> number = take_number();
    if (!action)
        return true;
    switch (*action) {
    case ViewAction::number_digit: break;
    case ViewAction::go_to_line: number ? go_to_line(*number) : go_to_top(); break;
    case ViewAction::go_to_percentage: number ? go_to_percentage(*number) : go_to_top(); break;
    case ViewAction::search_again_reversed: search_again_reversed(); break;
    case ViewAction::line_up: line_up(); break;
    case ViewAction::line_down: line_down(); break;
    case ViewAction::columns_left: columns_left(); break;
    case ViewAction::columns_right: columns_right(); break;
    case ViewAction::page_up: page_up(); break;
    case ViewAction::page_down: page_down(); break;
    case ViewAction::top: go_to_top(); break;
    case ViewAction::end: go_to_end(); break;
    case ViewAction::leftmost: leftmost(); break;
    case ViewAction::rightmost: rightmost(); break;
    case ViewAction::shell: return run_shell();
    case ViewAction::floppy_transfer: run_floppy_transfer(); return follow_screen();
    case ViewAction::follow_screen: return follow_screen();
    case ViewAction::search_forward: return search_with_prompt(SearchDirection::forward);
    case ViewAction::search_backward: return search_with_prompt(SearchDirection::backward);
    case ViewAction::search_again: search_again(); break;
    case ViewAction::key_summary: return show_key_summary();
    case ViewAction::end_of_viewer: return false;
    }
    return true;
}


}  // namespace

bool follow_screen()
{
    get_screen_size();
    while (!screen_fits()) {
        clear_screen();
        locate(1, 1);
        put_size_message(teskv_message::size_wait_format);
        const KeyCode key = read_key();
        if (key == key_escape || key == key_stop)
            return false;
        get_screen_size();
    }
    keep_window_within_text();
    clear_screen();
    redraw_screen();
    return true;
}

// Every key typed is carried out, in order, also those that arrive together.
void run_key_loop()
{
    for (;;) {
        read_ahead_until_key();
        const KeyCode key = read_key();
        // A new size, the way back from a stop and Ctrl-L draw the screen anew:
        // no move, and the help stays.
        if (key != key_screen_changed && key != key_redraw)
            note_first_key();
        clear_search_row();
        if (!carry_out_key(key))
            return;
        draw_status_row();
    }
}
