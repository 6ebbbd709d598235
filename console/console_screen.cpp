#include "console/console_screen.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/child_process.hpp"
#include "platform/console_text.hpp"
#include "console/line_drawing.hpp"
#include "console/screen_renderer.hpp"
#include "console/straight_output.hpp"
#include "console/terminal_io.hpp"
#include "console/terminal_signals.hpp"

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

// How long the terminal may take to tell where its cursor is.
constexpr int cursor_report_wait_milliseconds = 100;
// Whether what the terminal does has been asked, and whether its answer is
// still to be read.
bool terminal_measured = false;
bool terminal_answer_due = false;
std::chrono::steady_clock::time_point terminal_answer_deadline;

// What the terminal makes of the probe: the columns it gives an ambiguous
// character, and whether it repeats ASCII and other characters.
struct ProbeAnswer {
    int advance;  // the columns the cursor went beyond the probe's x
    int ambiguous_columns;
    bool repeats_ascii;
    bool repeats_others;
};

// x repeated twice, then ─ repeated twice: x, 2 for ASCII repeated, the
// stroke's width, twice more for other characters repeated (xterm repeats
// both, tmux ASCII alone). An advance of 3 is taken for ASCII repeated.
constexpr std::array<ProbeAnswer, 7> probe_answers{{
    {1, 1, false, false},
    {2, 2, false, false},
    {3, 1, true, false},
    {4, 2, true, false},
    {5, 1, true, true},
    {6, 2, false, true},
    {8, 2, true, true},
}};

// TESK_AMBIGUOUS_WIDTH (1 or 2) sets the width of the ambiguous characters,
// over what the terminal answers.
void apply_ambiguous_width_setting()
{
    const char* setting = std::getenv("TESK_AMBIGUOUS_WIDTH");
    const std::string_view width = setting != nullptr ? setting : "";
    if (width == "1" || width == "2")
        renderer.ambiguous_columns = width[0] - '0';
}

// Asks what the terminal does with a concealed probe at the start of its row,
// erased again at once. The first screen goes out behind it without waiting:
// the cursor report tells where the probe ended, whatever comes after it.
void ask_terminal()
{
    if (renderer.encoding != TerminalEncoding::utf8)
        return;
    write_terminal("\r\x1b[8mx\x1b[2b\u2500\x1b[2b\x1b[0m\x1b[6n\r\x1b[K");
    // The probe ended with the attributes off.
    renderer.attributes_known = true;
    renderer.foreground = 0;
    renderer.reverse = false;
    terminal_answer_due = true;
    terminal_answer_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(cursor_report_wait_milliseconds);
    // Known before the first screen, so that it is drawn at that width.
    apply_ambiguous_width_setting();
}

// Takes what the terminal answered to the probe (the cursor's column after it):
// the width of the ambiguous characters and what it repeats; without an answer
// they are one column wide and nothing is repeated. A width other than the one
// the screen was drawn with draws the screen anew.
void apply_terminal_answer(int column)
{
    terminal_answer_due = false;
    const int drawn_width = renderer.ambiguous_columns;
    for (const ProbeAnswer& answer : probe_answers) {
        if (answer.advance != column - 2)
            continue;
        renderer.ambiguous_columns = answer.ambiguous_columns;
        renderer.repeats_ascii = answer.repeats_ascii;
        renderer.repeats_others = answer.repeats_others;
    }
    apply_ambiguous_width_setting();
    if (renderer.ambiguous_columns != drawn_width && screen_taken) {
        // Cleared first: drawn at the other width, a row may reach past
        // where it now ends.
        forget_terminal_picture(renderer);
        compose_terminal_clear(renderer);
        render_changes(renderer, model);
        send_output();
    }
}

// Takes the terminal's answer to the probe, waiting for it until its time is up.
void take_terminal_answer()
{
    if (!terminal_answer_due)
        return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(terminal_answer_deadline - std::chrono::steady_clock::now());
    apply_terminal_answer(await_cursor_column(std::max(0, static_cast<int>(left.count()))));
}

// Takes the answer if it has come already, as it mostly has by the first
// screen, so that this screen too is drawn as the terminal draws; never waits.
void take_arrived_terminal_answer()
{
    if (!terminal_answer_due)
        return;
    const int column = arrived_cursor_column();
    if (column > 0)
        apply_terminal_answer(column);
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
    if (!terminal_measured && have_screen()) {
        ask_terminal();
        terminal_measured = true;
    }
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
    take_arrived_terminal_answer();
    render_changes(renderer, model);
    send_output();
    take_terminal_answer();
    return terminal_key_waiting();
}

TypedKey console_read_typed_key()
{
    if (!have_terminal())
        return {key_stop, {}, 0};
    for (;;) {
        if (screen_taken) {
            take_arrived_terminal_answer();
            render_changes(renderer, model);
            send_output();
            take_terminal_answer();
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

int console_run_program(std::span<const std::string_view> arguments)
{
    const int result = run_program(arguments);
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
