#include "console/console_screen.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/child_process.hpp"
#include "platform/console_text.hpp"
#include "console/terminal/key_input.hpp"
#include "console/terminal/line_drawing.hpp"
#include "console/terminal/screen_renderer.hpp"
#include "console/terminal/straight_output.hpp"
#include "console/terminal/terminal_io.hpp"
#include "console/terminal/terminal_probe.hpp"
#include "console/terminal/terminal_signals.hpp"

namespace {

ScreenModel model;
TerminalRenderer renderer;
bool screen_taken = false;
// Whether anything placed the model's cursor since the screen was taken; if not,
// the terminal's own cursor (after what others wrote) is left where it is.
bool cursor_placed = false;
// What is written while the screen is released, or without a terminal.
SequenceParser straight_parser;
// Without a terminal, the text written (Shift-JIS), for standard error.
std::string text_without_terminal;

// A terminal that tells no size has no screen to write on; what is written
// then goes to standard error, as without a terminal.
bool have_screen()
{
    return have_terminal() && model.rows > 0 && model.columns > 0;
}

void send_output()
{
    write_terminal(renderer.output);
    renderer.output.clear();
}

bool moves_cursor(ConsoleAction action)
{
    switch (action) {
    case ConsoleAction::none:
    case ConsoleAction::wrap_off:
    case ConsoleAction::wrap_on:
    case ConsoleAction::cursor_hide:
    case ConsoleAction::cursor_show:
    case ConsoleAction::set_attribute: return false;
    default: return true;
    }
}

void keep_for_standard_error(const ConsoleEvent& event)
{
    switch (event.action) {
    case ConsoleAction::show_byte:
    case ConsoleAction::show_lead:
    case ConsoleAction::line_feed: text_without_terminal.push_back(static_cast<char>(event.first)); break;
    case ConsoleAction::complete_pair: text_without_terminal.push_back(static_cast<char>(event.second)); break;
    default: break;
    }
}

void flush_standard_error_text()
{
    if (text_without_terminal.empty())
        return;
    put_console_text(ConsoleStream::error, text_without_terminal);
    text_without_terminal.clear();
}

// The stream's reader: the model's while the screen is taken, else the one of
// what goes straight to the terminal or to standard error.
SequenceParser& active_parser()
{
    return screen_taken && have_screen() ? model.parser : straight_parser;
}

void show_event(const ConsoleEvent& event)
{
    if (!have_screen()) {
        keep_for_standard_error(event);
        return;
    }
    if (screen_taken) {
        cursor_placed = cursor_placed || moves_cursor(event.action);
        apply_console_event(model, event);
        return;
    }
    render_straight(renderer, event);
    send_output();
}

// Redraws the screen in full when the terminal's answer to the probe changed
// the width of the ambiguous characters it was drawn with.
void redraw_for_new_width(bool width_changed)
{
    if (!width_changed || !screen_taken)
        return;
    // Cleared first: drawn at the other width, a row may reach past where it
    // now ends.
    forget_terminal_picture(renderer);
    compose_terminal_clear(renderer);
    render_changes(renderer, model);
    send_output();
}

// Follows the terminal's size: a new one gives a blank model of it, its modes
// kept, and a renderer that knows nothing of the terminal.
void follow_terminal_size()
{
    const TerminalSize size = terminal_size();
    if (size.columns == renderer.terminal_columns && std::min(size.rows, screen_rows_capacity) == model.rows)
        return;
    const bool wrap = model.wrap;
    const bool cursor_visible = model.cursor_visible;
    reset_screen_model(model, size.rows, size.columns);
    model.wrap = wrap;
    model.cursor_visible = cursor_visible;
    start_renderer(renderer, model.rows, model.columns, renderer.encoding);
    renderer.terminal_columns = size.columns;
}

// Stops the whole process group with the terminal as the user had it and the
// cursor on a clean last row; once continued, the screen is taken back, its
// contents not known any more.
void suspend_program()
{
    if (screen_taken) {
        render_changes(renderer, model);
        render_cursor(renderer, terminal_size().rows, 1);
        renderer.output.append("\x1b[K");
        renderer.output.append(terminal_restore_sequence);
        send_output();
    }
    set_raw_input(false);
    stop_process_group();
    if (!screen_taken)
        return;
    set_raw_input(true);
    forget_terminal_picture(renderer);
}

// Carries out what came from outside since the last key: a stop, a continue,
// a new size.
void follow_terminal_events()
{
    const TerminalEvents events = take_terminal_events();
    if (events.stop_requested)
        suspend_program();
    if (events.continued && screen_taken) {
        // The shell may have set the terminal its own way meanwhile.
        set_raw_input(true);
        forget_terminal_picture(renderer);
    }
    follow_terminal_size();
}

}  // namespace

void open_console()
{
    TerminalSize size;
    if (open_terminal()) {
        catch_terminal_signals();
        size = terminal_size();
    }
    reset_screen_model(model, size.rows, size.columns);
    start_renderer(renderer, model.rows, model.columns, terminal_encoding());
    renderer.terminal_columns = size.columns;
    renderer.line_feed_returns = line_feed_returns();
    renderer.line_drawing = terminal_draws_line_drawing();
}

ConsoleSize console_size()
{
    return {model.rows, model.columns};
}

ConsoleFitness console_fitness()
{
    if (!have_terminal())
        return {ConsoleLack::no_terminal, {}};
    const char* setting = std::getenv("TERM");
    const std::string_view type = setting != nullptr ? setting : "";
    return {type.empty() || type == "dumb" ? ConsoleLack::dumb_terminal : ConsoleLack::none, type};
}

void console_put_byte(std::uint8_t byte)
{
    show_event(feed_console_byte(active_parser(), byte));
}

void console_put_text_byte(std::uint8_t byte)
{
    show_event(feed_text_byte(active_parser(), byte));
}

void console_put_cut_byte(std::uint8_t byte)
{
    if (!screen_taken || !have_screen()) {
        console_put_byte(' ');
        return;
    }
    put_model_cut_byte(model, byte);
    cursor_placed = true;
}

void console_locate(int row, int column)
{
    if (screen_taken) {
        locate_model_cursor(model, row, column);
        cursor_placed = true;
        return;
    }
    if (!have_terminal())
        return;
    render_cursor(renderer, std::max(row, 1), std::max(column, 1));
    send_output();
}

void console_scroll(ScrollDirection direction, int amount, const ScreenRectangle& area)
{
    if (!screen_taken)
        return;
    scroll_model_region(model, direction, amount, area);
    render_scroll(renderer, direction, amount, area);
}

void console_take_screen()
{
    if (screen_taken)
        return;
    follow_terminal_size();
    forget_drawn_cells(model);
    forget_terminal_picture(renderer);
    renderer.clears_seen = model.clears;
    set_raw_input(true);
    if (have_screen())
        probe_terminal_once(renderer);
    screen_taken = true;
    cursor_placed = false;
}

void console_release_screen()
{
    if (!screen_taken) {
        flush_standard_error_text();
        return;
    }
    // The cursor goes where the model has it, or, when nothing placed it, stays
    // where it was.
    if (cursor_placed)
        render_changes(renderer, model);
    renderer.output.append(terminal_restore_sequence);
    if (cursor_placed)
        render_cursor(renderer, model.cursor_row, model.cursor_column);
    send_output();
    forget_terminal_modes(renderer);
    set_raw_input(false);
    straight_parser = {};
    screen_taken = false;
    flush_standard_error_text();
}

void console_flush_keys()
{
    if (!have_terminal())
        return;
    if (!screen_taken)
        set_raw_input(true);
    drop_waiting_keys();
    if (!screen_taken)
        set_raw_input(false);
}

bool console_key_waiting()
{
    // Only a program that has taken the screen has anything to do meanwhile.
    if (!have_terminal() || !screen_taken)
        return true;
    redraw_for_new_width(take_arrived_probe_answer(renderer));
    render_changes(renderer, model);
    send_output();
    redraw_for_new_width(take_probe_answer(renderer));
    return terminal_key_waiting();
}

bool console_wait_for_key_or_input(int descriptor)
{
    if (!have_terminal() || !screen_taken)
        return false;
    while (!console_key_waiting())
        if (!wait_for_terminal_or(descriptor))
            return false;
    return true;
}

TypedKey console_read_typed_key()
{
    if (!have_terminal())
        return {key_stop, {}, 0};
    for (;;) {
        if (screen_taken) {
            redraw_for_new_width(take_arrived_probe_answer(renderer));
            render_changes(renderer, model);
            send_output();
            redraw_for_new_width(take_probe_answer(renderer));
        } else {
            set_raw_input(true);
        }
        const TypedKey key = wait_for_typed_key();
        if (!screen_taken)
            set_raw_input(false);
        if (key.code == key_suspend)
            suspend_program();
        else if (key.code == key_screen_changed)
            follow_terminal_events();
        else
            return key;
        // A program holding the screen draws it anew; on a released one the
        // key is read again.
        if (screen_taken)
            return {key_screen_changed, {}, 0};
    }
}

KeyCode console_read_key()
{
    return console_read_typed_key().code;
}

int console_run_program(std::span<const std::string_view> arguments, const char* directory)
{
    // An end asked for while the child runs hangs it up and ends the program at once.
    const int result = run_program(arguments, -1, ChildOnEnd::hang_up, directory);
    end_on_requested_signal();
    // A stop or a new size while the child ran was the child's business; the
    // size is asked again when the screen is taken.
    take_terminal_events();
    return result;
}

void console_end_on_clean_last_row()
{
    end_on_clean_last_row();
}

void close_console()
{
    console_release_screen();
    restore_terminal();
}
