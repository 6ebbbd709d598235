#include "viewer/key_loop.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "platform/child_process.hpp"
#include "viewer/floppy_transfer.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_drawing.hpp"
#include "viewer/text_lines.hpp"
#include "viewer/view_state.hpp"

namespace {

enum class ViewAction : std::uint8_t {
    line_up,
    line_down,
    columns_left,
    columns_right,
    page_up,
    page_down,
    top,
    end,
    leftmost,
    rightmost,
    shell,
    floppy_transfer,
    end_of_viewer,
};

struct KeyBinding {
    KeyCode code;
    ViewAction action;
};

// A code matches only with both of its bytes: an extra modifier bit does nothing.
constexpr std::array<KeyBinding, 28> key_table{{
    {0x1300, ViewAction::line_up},        {0x4D00, ViewAction::line_up},        // E, up
    {0x2B00, ViewAction::line_down},      {0x5000, ViewAction::line_down},      // X, down
    {0x1F00, ViewAction::columns_left},   {0x4F00, ViewAction::columns_left},   // S, left
    {0x2000, ViewAction::columns_right},  {0x5100, ViewAction::columns_right},  // D, right
    {0x1200, ViewAction::page_up},        {0x4D10, ViewAction::page_up},        // W, shift up
    {0x2A00, ViewAction::page_down},      {0x5010, ViewAction::page_down},      // Z, shift down
    {0x1400, ViewAction::top},            {0x1500, ViewAction::top},            // R, T
    {0x4D04, ViewAction::top},                                                  // ctrl up
    {0x2C00, ViewAction::end},            {0x2600, ViewAction::end},            // C, L
    {0x5004, ViewAction::end},                                                  // ctrl down
    {0xE000, ViewAction::leftmost},       {0x4F04, ViewAction::leftmost},       // key 0xE0, ctrl left
    {0x2100, ViewAction::rightmost},      {0x5104, ViewAction::rightmost},      // F, ctrl right
    {0x2300, ViewAction::shell},          {0x6600, ViewAction::shell},          // H, key 0x66
    {0x3000, ViewAction::floppy_transfer}, {0x6200, ViewAction::floppy_transfer},  // M, key 0x62
    {0x0100, ViewAction::end_of_viewer},  {0x7300, ViewAction::end_of_viewer},  // ESC, key 0x73
}};

// Direction codes of scroll_region.
constexpr std::uint8_t move_up = 0;
constexpr std::uint8_t move_down = 1;
constexpr std::uint8_t move_right = 2;
constexpr std::uint8_t move_left = 3;

std::optional<ViewAction> action_of(KeyCode key)
{
    for (const KeyBinding& binding : key_table)
        if (binding.code == key)
            return binding.action;
    return std::nullopt;
}

// T, L, R, W, N, M and H as the actions name them, in plain ints.
int top() { return view_state.top_line; }
int left() { return view_state.left_column; }
int rows() { return view_state.screen_rows; }
int width() { return view_state.screen_columns; }
int last() { return text_lines.last_line; }
int longest() { return text_lines.longest_line; }
int text_rows() { return rows() - 3; }

void set_top(int line) { view_state.top_line = static_cast<std::uint16_t>(line); }
void set_left(int column) { view_state.left_column = static_cast<std::uint16_t>(column); }

// Moves the text rows' rectangle (rows 3 to R - 1, all columns).
void move_text_rows(std::uint8_t direction, std::uint16_t amount)
{
    scroll_region(direction, amount, 3, 1, static_cast<std::uint8_t>(rows() - 1), static_cast<std::uint8_t>(width()));
}

void line_up()
{
    if (top() <= 1)
        return;
    set_top(top() - 1);
    move_text_rows(move_down, 1);
    draw_line_piece(3, 1, top() - 1, left(), width());
}

void line_down()
{
    if (top() + rows() - 4 >= last())
        return;
    set_top(top() + 1);
    move_text_rows(move_up, 1);
    draw_line_piece(rows() - 1, 1, top() + rows() - 5, left(), width());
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
    set_left(left() - 2);
    move_text_rows(move_right, 2);
    for (int i = 0; i < text_rows(); ++i)
        draw_line_piece(3 + i, 1, top() - 1 + i, left(), 2);
}

void columns_right()
{
    if (left() + width() >= longest())
        return;
    set_left(left() + 2);
    move_text_rows(move_left, 2);
    for (int i = 0; i < text_rows(); ++i)
        draw_line_piece(3 + i, width() - 1, top() - 1 + i, left() + width() - 2, 2);
}

void page_up()
{
    if (top() <= 1)
        return;
    set_top(top() > text_rows() ? top() - text_rows() : 1);
    draw_text_area();
}

void page_down()
{
    if (top() + 2 * text_rows() >= last())
        return;
    set_top(top() + text_rows());
    draw_text_area();
}

void go_to_top()
{
    if (top() <= 1)
        return;
    set_top(1);
    draw_text_area();
}

void go_to_end()
{
    if (top() + rows() - 4 >= last())
        return;
    set_top(last() - rows() + 4);
    draw_text_area();
}

void leftmost()
{
    if (left() <= 1)
        return;
    set_left(1);
    draw_text_area();
}

void rightmost()
{
    if (left() + width() >= longest())
        return;
    set_left(longest() - width());
    draw_text_area();
}

// Starts the command interpreter with the screen released, then redraws.
void run_shell()
{
    release_screen();
    clear_screen();
    // Its status is not looked at, and one that cannot be started is not reported.
    const std::array<std::string_view, 1> arguments{"command.com"};
    run_program(arguments);
    take_screen();
    draw_header(stored_line(0));
    draw_text_area();
}

// Carries out the action of one key; false for a key that ends the viewer.
bool carry_out_key(KeyCode key)
{
    const std::optional<ViewAction> action = action_of(key);
    if (!action)
        return true;
    switch (*action) {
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
    case ViewAction::shell: run_shell(); break;
    case ViewAction::floppy_transfer: run_floppy_transfer(); break;
    case ViewAction::end_of_viewer: return false;
    }
    return true;
}

}  // namespace

void run_key_loop()
{
    for (;;) {
        flush_keys();
        if (!carry_out_key(read_key()))
            return;
    }
}
