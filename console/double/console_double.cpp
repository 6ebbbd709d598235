/*
 * Implements the console calls over one in-memory screen model instead of a terminal, with input
 * coming from a queue of scripted keys. A start call blanks the model, loads the queue and empties
 * the recordings; the program under test then writes through the console functions, which change
 * the model and count the traffic. Reading a key closes one step: the screen and the counts since
 * the previous read are stored before the key is handed out. All state is file-wide, so a start
 * must come before each script, and the accessors look at the live data.
 */
#include "console/double/console_double.hpp"

#include <algorithm>
#include <deque>

#include "console/console_screen.hpp"

namespace {

ScreenModel screen;
std::deque<TypedKey> waiting_keys;
std::size_t bytes_written = 0;
int scrolls = 0;
std::vector<std::size_t> bytes_per_key;
std::vector<int> scrolls_per_key;
bool taken = false;
std::vector<ChildCall> calls;
std::vector<std::vector<std::string>> key_screens;
struct ChildText {
    int row;
    int column;
    std::string text;
};
std::vector<ChildText> child_texts;
std::deque<std::pair<int, int>> new_sizes;

// Tells the marker from a real key. With the queue A, marker, B, a flush drops A and stops, no key
// counts as waiting, and the next read discards the marker and returns B.
bool arrives_later(const TypedKey& key)
{
    return key.code == keys_arrive_later;
}

}  // namespace

std::vector<TypedKey> keys_typing_nothing(const std::vector<KeyCode>& keys)
{
    std::vector<TypedKey> typed;
    for (const KeyCode key : keys)
        typed.push_back({key, {}, 0});
    return typed;
}

void start_console_double(int rows, int columns, std::vector<KeyCode> keys)
{
    start_console_double_typed(rows, columns, keys_typing_nothing(keys));
}

std::vector<TypedKey> typed_text(std::string_view text)
{
    std::vector<TypedKey> keys;
    for (std::size_t at = 0; at < text.size();) {
        // A UTF-8 character, by its first byte.
        const auto first = static_cast<std::uint8_t>(text[at]);
        // The first byte gives the length: 0xE3 makes 3, 0x41 makes 1. A stray continuation byte
        // such as 0x80 also makes 1 and becomes a key of its own.
        const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        TypedKey key;
        // A character cut off at the end of the text keeps just the bytes that are there, so the
        // copy and the step forward stay within the text.
        key.text_length = std::min(length, text.size() - at);
        text.copy(key.text.data(), key.text_length, at);
        keys.push_back(key);
        at += key.text_length;
    }
    return keys;
}

// Sizes queued by screen_changes_to are not cleared here, so they may be queued before the start.
void start_console_double_typed(int rows, int columns, std::vector<TypedKey> keys)
{
    reset_screen_model(screen, rows, columns);
    waiting_keys.assign(keys.begin(), keys.end());
    bytes_written = 0;
    scrolls = 0;
    bytes_per_key.clear();
    scrolls_per_key.clear();
    taken = false;
    calls.clear();
    key_screens.clear();
}

void screen_changes_to(int rows, int columns)
{
    new_sizes.emplace_back(rows, columns);
}

const ScreenModel& console_double_screen()
{
    return screen;
}

std::string screen_row(int row)
{
    std::string bytes = screen_row_bytes(screen, row);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    return bytes;
}

std::vector<std::string> screen_rows()
{
    std::vector<std::string> rows;
    for (int row = 1; row <= screen.rows; ++row)
        rows.push_back(screen_row(row));
    return rows;
}

const std::vector<std::size_t>& bytes_between_keys()
{
    return bytes_per_key;
}

const std::vector<int>& scrolls_between_keys()
{
    return scrolls_per_key;
}

bool screen_taken()
{
    return taken;
}

const std::vector<ChildCall>& child_calls()
{
    return calls;
}

void child_writes(int row, int column, std::string text)
{
    child_texts.push_back({row, column, std::move(text)});
}

// The console, over the model alone. Released, it is fed the same way: a plain
// console shows bytes at its cursor as the model does.
void open_console()
{
}

ConsoleSize console_size()
{
    return {screen.rows, screen.columns};
}

ConsoleFitness console_fitness()
{
    return {ConsoleLack::none, "screen"};
}

void console_put_byte(std::uint8_t byte)
{
    ++bytes_written;
    put_model_byte(screen, byte);
}

void console_put_text_byte(std::uint8_t byte)
{
    ++bytes_written;
    put_model_text_byte(screen, byte);
}

void console_put_cut_byte(std::uint8_t byte)
{
    ++bytes_written;
    put_model_cut_byte(screen, byte);
}

void console_locate(int row, int column)
{
    locate_model_cursor(screen, row, column);
}

void console_scroll(ScrollDirection direction, int amount, const ScreenRectangle& area)
{
    // Counted even while the screen is released, when the model's rows do not move.
    ++scrolls;
    if (taken)
        scroll_model_region(screen, direction, amount, area);
}

void console_take_screen()
{
    taken = true;
}

void console_release_screen()
{
    taken = false;
}

// Drops the keys waiting now, up to the next that arrives later.
void console_flush_keys()
{
    while (!waiting_keys.empty() && !arrives_later(waiting_keys.front()))
        waiting_keys.pop_front();
}

const std::vector<std::vector<std::string>>& screens_at_keys()
{
    return key_screens;
}

void console_end_on_clean_last_row()
{
}

void close_console()
{
    taken = false;
}

// The scripted keys are typed ahead: they wait from the start, up to one that
// arrives later.
bool console_key_waiting()
{
    return !waiting_keys.empty() && !arrives_later(waiting_keys.front());
}

// The script's input is there at once: only a key waiting comes first.
bool console_wait_for_key_or_input(int)
{
    return console_key_waiting();
}

TypedKey console_read_typed_key()
{
    // Recorded before the queue is looked at, so a read that finds no key left and returns ESC has
    // its entry too.
    key_screens.push_back(screen_rows());
    bytes_per_key.push_back(bytes_written);
    scrolls_per_key.push_back(scrolls);
    bytes_written = 0;
    scrolls = 0;
    // Waiting, the program lets the keys that arrive later come.
    while (!waiting_keys.empty() && arrives_later(waiting_keys.front()))
        waiting_keys.pop_front();
    if (waiting_keys.empty())
        return {key_escape, {}, 0};
    const TypedKey key = waiting_keys.front();
    waiting_keys.pop_front();
    // With no size queued, the key is still returned and the screen keeps its contents.
    if (key.code == key_screen_changed && !new_sizes.empty()) {
        // The modes are carried across the reset, so a new size blanks the cells but leaves wrap
        // and cursor visibility as the program set them.
        const bool wrap = screen.wrap;
        const bool cursor_visible = screen.cursor_visible;
        reset_screen_model(screen, new_sizes.front().first, new_sizes.front().second);
        screen.wrap = wrap;
        screen.cursor_visible = cursor_visible;
        new_sizes.pop_front();
    }
    return key;
}

KeyCode console_read_key()
{
    return console_read_typed_key().code;
}

// Child programs record what they were given and the screen they found, and
// write what the test asked for.
int console_run_program(std::span<const std::string_view> arguments, const char* directory)
{
    ChildCall call;
    call.arguments.assign(arguments.begin(), arguments.end());
    call.directory = directory != nullptr ? directory : "";
    // Taken before the child's texts are written, so the call holds what the program left on the
    // screen.
    call.screen_rows = screen_rows();
    calls.push_back(std::move(call));
    // These bytes go straight to the model and stay out of bytes_written, which counts the
    // program's own output. The cursor is left after the last text.
    for (const ChildText& text : child_texts) {
        locate_model_cursor(screen, text.row, text.column);
        for (const char byte : text.text)
            put_model_byte(screen, static_cast<std::uint8_t>(byte));
    }
    // Each queued text is written by one child only; a later child writes nothing unless more is
    // queued.
    child_texts.clear();
    return 1;
}
