// terminal_model ROWS COLUMNS AMBIGUOUS REPORT_DELAY KEY... -- PROGRAM ARGUMENTS...
// A small terminal of its own for the tests: runs PROGRAM on a pseudo-terminal
// of ROWS x COLUMNS and interprets what it sends as xterm does (cursor moves,
// erasing, scroll regions, deleting and inserting characters, line wrap, the
// line-drawing set),
// drawing East Asian ambiguous characters AMBIGUOUS (1 or 2) columns wide. It
// answers a cursor-position request after REPORT_DELAY milliseconds (-1: never).
// Each KEY (with \e for ESC) is typed once the program has gone quiet; after
// the last one it waits for the program's end and prints the screen, trailing
// blanks dropped, then "status N".
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <poll.h>
#include <pty.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// How long the program must stay silent before the next key is typed.
constexpr int quiet_milliseconds = 300;
// How long the program may take to end after the last key.
constexpr int end_milliseconds = 5000;

// The second column of a wide character holds this.
const std::string continuation = "\x01";

struct Terminal {
    int rows = 0;
    int columns = 0;
    int ambiguous = 1;
    std::vector<std::vector<std::string>> cells;
    int row = 0;  // 0-based
    int column = 0;
    bool wrap = true;
    int top = 0;  // scroll region, 0-based, inclusive
    int bottom = 0;
    int saved_row = 0;
    int saved_column = 0;
    bool line_drawing = false;  // ESC ( 0 selected the VT100 line-drawing set
    bool report_asked = false;
    // Where the cursor stood when the report was asked: the answer tells that
    // place, however late it is sent, as a terminal's does.
    int report_row = 0;
    int report_column = 0;
};

std::vector<std::string> blank_row(const Terminal& t)
{
    return std::vector<std::string>(static_cast<std::size_t>(t.columns), " ");
}

std::string& cell(Terminal& t, int row, int column)
{
    return t.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Blanks the cell and, when it is half of a wide character, the other half.
void blank_cell(Terminal& t, int row, int column)
{
    if (column < 0 || column >= t.columns)
        return;
    if (cell(t, row, column) == continuation && column > 0)
        cell(t, row, column - 1) = " ";
    else if (column + 1 < t.columns && cell(t, row, column + 1) == continuation)
        cell(t, row, column + 1) = " ";
    cell(t, row, column) = " ";
}

void scroll_up(Terminal& t, int count)
{
    for (int k = 0; k < count; ++k) {
        t.cells.erase(t.cells.begin() + t.top);
        t.cells.insert(t.cells.begin() + t.bottom, blank_row(t));
    }
}

void scroll_down(Terminal& t, int count)
{
    for (int k = 0; k < count; ++k) {
        t.cells.erase(t.cells.begin() + t.bottom);
        t.cells.insert(t.cells.begin() + t.top, blank_row(t));
    }
}

void line_feed(Terminal& t)
{
    if (t.row == t.bottom)
        scroll_up(t, 1);
    else if (t.row < t.rows - 1)
        ++t.row;
}

int width_of(wchar_t character, int ambiguous)
{
    const int width = wcwidth(character);
    // The locale gives the ambiguous characters of the Japanese sets one column.
    const bool is_ambiguous = width == 1 && character >= 0xA0 &&
                              !(character >= 0xFF61 && character <= 0xFF9F);
    return is_ambiguous ? ambiguous : width;
}

void put_character(Terminal& t, const std::string& text, int width)
{
    if (width <= 0)
        return;
    if (t.column + width > t.columns) {
        if (!t.wrap) {
            t.column = t.columns - width;
        } else {
            t.column = 0;
            line_feed(t);
        }
    }
    for (int k = 0; k < width; ++k)
        blank_cell(t, t.row, t.column + k);
    cell(t, t.row, t.column) = text;
    if (width == 2)
        cell(t, t.row, t.column + 1) = continuation;
    t.column += width;
    if (t.column >= t.columns && !t.wrap)
        t.column = t.columns - 1;
}

// What a byte shows in the line-drawing set: its box-drawing character, one
// column wide whatever the width of the ambiguous ones; empty for a byte the
// set leaves as it is.
std::string line_drawing_character(char byte)
{
    constexpr std::string_view bytes = "jklmnqtuvwx";
    constexpr std::array<std::string_view, 11> characters{"┘", "┐", "┌", "└", "┼", "─", "├", "┤", "┴", "┬", "│"};
    const std::size_t at = bytes.find(byte);
    return at == std::string_view::npos ? std::string() : std::string(characters[at]);
}

std::vector<int> parameters_of(const std::string& text)
{
    std::vector<int> values{0};
    for (const char c : text) {
        if (c == ';')
            values.push_back(0);
        else if (c >= '0' && c <= '9')
            values.back() = values.back() * 10 + (c - '0');
    }
    return values;
}

int first_or(const std::vector<int>& values, int fallback)
{
    return values[0] == 0 ? fallback : values[0];
}

void delete_characters(Terminal& t, int count)
{
    std::vector<std::string>& line = t.cells[static_cast<std::size_t>(t.row)];
    blank_cell(t, t.row, t.column);
    for (int k = 0; k < count && t.column < t.columns; ++k) {
        line.erase(line.begin() + t.column);
        line.push_back(" ");
    }
    if (line[static_cast<std::size_t>(t.column)] == continuation)
        line[static_cast<std::size_t>(t.column)] = " ";
}

int text_width(const std::string& text, int ambiguous)
{
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
    return length == 0 || length > text.size() ? 1 : width_of(character, ambiguous);
}

void insert_characters(Terminal& t, int count)
{
    std::vector<std::string>& line = t.cells[static_cast<std::size_t>(t.row)];
    // A wide character the insertion parts loses both halves.
    if (line[static_cast<std::size_t>(t.column)] == continuation)
        blank_cell(t, t.row, t.column);
    for (int k = 0; k < count; ++k) {
        line.insert(line.begin() + t.column, " ");
        line.pop_back();
    }
    // A wide character pushed across the right edge loses its first half too.
    if (line.back() != continuation && text_width(line.back(), t.ambiguous) == 2)
        line.back() = " ";
}

void control_sequence(Terminal& t, const std::string& parameters, char final_byte)
{
    const std::vector<int> values = parameters_of(parameters);
    const bool private_mode = !parameters.empty() && parameters[0] == '?';
    switch (final_byte) {
    case 'H':
    case 'f':
        t.row = std::min(first_or(values, 1), t.rows) - 1;
        t.column = std::min(values.size() > 1 && values[1] > 0 ? values[1] : 1, t.columns) - 1;
        break;
    case 'A': t.row = std::max(t.row - first_or(values, 1), 0); break;
    case 'B': t.row = std::min(t.row + first_or(values, 1), t.rows - 1); break;
    case 'C': t.column = std::min(t.column + first_or(values, 1), t.columns - 1); break;
    case 'D': t.column = std::max(t.column - first_or(values, 1), 0); break;
    case 'J':
        if (values[0] == 2)
            for (int row = 0; row < t.rows; ++row)
                t.cells[static_cast<std::size_t>(row)] = blank_row(t);
        break;
    case 'K':
        for (int column = t.column; column < t.columns; ++column)
            blank_cell(t, t.row, column);
        break;
    case 'S': scroll_up(t, first_or(values, 1)); break;
    case 'T': scroll_down(t, first_or(values, 1)); break;
    case 'P': delete_characters(t, first_or(values, 1)); break;
    case '@': insert_characters(t, first_or(values, 1)); break;
    case 'r':
        t.top = first_or(values, 1) - 1;
        t.bottom = (values.size() > 1 && values[1] > 0 ? values[1] : t.rows) - 1;
        t.row = 0;
        t.column = 0;
        break;
    case 'h':
    case 'l':
        if (private_mode && values[0] == 7)
            t.wrap = final_byte == 'h';
        break;
    case 'n':
        if (values[0] == 6) {
            t.report_asked = true;
            t.report_row = t.row;
            t.report_column = t.column;
        }
        break;
    default: break;
    }
}

// Interprets what the program sent.
void interpret(Terminal& t, const std::string& bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const char c = bytes[at];
        if (c == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
            std::size_t end = at + 2;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E))
                ++end;
            if (end >= bytes.size())
                return;
            control_sequence(t, bytes.substr(at + 2, end - at - 2), bytes[end]);
            at = end + 1;
        } else if (c == '\x1b' && at + 2 < bytes.size() && bytes[at + 1] == '(') {
            t.line_drawing = bytes[at + 2] == '0';
            at += 3;
        } else if (c == '\x1b' && at + 1 < bytes.size()) {
            if (bytes[at + 1] == '7') {
                t.saved_row = t.row;
                t.saved_column = t.column;
            } else if (bytes[at + 1] == '8') {
                t.row = t.saved_row;
                t.column = t.saved_column;
            }
            at += 2;
        } else if (c == '\r') {
            t.column = 0;
            ++at;
        } else if (c == '\n') {
            line_feed(t);
            ++at;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            ++at;
        } else if (t.line_drawing && !line_drawing_character(c).empty()) {
            put_character(t, line_drawing_character(c), 1);
            ++at;
        } else {
            std::mbstate_t state{};
            wchar_t character = 0;
            std::size_t length = std::mbrtowc(&character, bytes.data() + at, bytes.size() - at, &state);
            if (length == 0 || length > bytes.size() - at)
                length = 1;
            put_character(t, bytes.substr(at, length), width_of(character, t.ambiguous));
            at += length;
        }
    }
}

std::string key_bytes(const char* text)
{
    std::string out;
    for (const char* at = text; *at; ++at) {
        if (at[0] == '\\' && at[1] == 'e') {
            out.push_back('\x1b');
            ++at;
        } else {
            out.push_back(*at);
        }
    }
    return out;
}

// Whether the escape sequence at text[at] has all its bytes: ESC [ ... final,
// ESC ( and its set, or ESC and one byte.
bool is_whole_sequence(const std::string& text, std::size_t at)
{
    if (at + 1 >= text.size())
        return false;
    if (text[at + 1] == '(')
        return at + 2 < text.size();
    if (text[at + 1] != '[')
        return true;
    for (std::size_t end = at + 2; end < text.size(); ++end)
        if (text[end] >= 0x40 && text[end] <= 0x7E)
            return true;
    return false;
}

using Clock = std::chrono::steady_clock;

struct Session {
    Terminal terminal;
    int master = -1;
    int report_delay = -1;
    Clock::time_point report_due{};
    bool report_pending = false;
};

// Reads and interprets output until the program has been silent for quiet_ms;
// false when it has ended.
bool run_until_quiet(Session& s, int quiet_ms)
{
    std::vector<char> buffer(65536);
    std::string partial;
    for (;;) {
        int wait = quiet_ms;
        if (s.report_pending)
            wait = std::max(0, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    s.report_due - Clock::now()).count()));
        pollfd ready{s.master, POLLIN, 0};
        const int got = poll(&ready, 1, std::min(wait, quiet_ms));
        if (s.report_pending && Clock::now() >= s.report_due) {
            const std::string answer = "\x1b[" + std::to_string(s.terminal.report_row + 1) + ";" +
                                       std::to_string(s.terminal.report_column + 1) + "R";
            if (write(s.master, answer.data(), answer.size()) < 0)
                return false;
            s.report_pending = false;
            continue;
        }
        if (got == 0 && !s.report_pending)
            return true;
        if (got <= 0)
            continue;
        const ssize_t count = read(s.master, buffer.data(), buffer.size());
        if (count <= 0)
            return false;
        partial.append(buffer.data(), static_cast<std::size_t>(count));
        // A sequence split between two reads waits for its rest.
        const std::size_t escape = partial.rfind('\x1b');
        const std::size_t cut = escape != std::string::npos && !is_whole_sequence(partial, escape) ? escape : partial.size();
        interpret(s.terminal, partial.substr(0, cut));
        partial.erase(0, cut);
        if (s.terminal.report_asked) {
            s.terminal.report_asked = false;
            if (s.report_delay >= 0) {
                s.report_pending = true;
                s.report_due = Clock::now() + std::chrono::milliseconds(s.report_delay);
            }
        }
    }
}

void print_screen(const Terminal& t)
{
    for (const std::vector<std::string>& line : t.cells) {
        std::string text;
        for (const std::string& c : line)
            if (c != continuation)
                text += c;
        text.erase(text.find_last_not_of(' ') + 1);
        std::printf("%s\n", text.c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int separator = 5;
    while (separator < argc && std::strcmp(argv[separator], "--") != 0)
        ++separator;
    if (argc < 7 || separator + 1 >= argc) {
        std::fprintf(stderr, "usage: terminal_model ROWS COLUMNS AMBIGUOUS REPORT_DELAY KEY... -- PROGRAM ARGUMENTS...\n");
        return 2;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    Session s;
    s.terminal.rows = std::atoi(argv[1]);
    s.terminal.columns = std::atoi(argv[2]);
    s.terminal.ambiguous = std::atoi(argv[3]);
    s.report_delay = std::atoi(argv[4]);
    s.terminal.bottom = s.terminal.rows - 1;
    s.terminal.cells.assign(static_cast<std::size_t>(s.terminal.rows), blank_row(s.terminal));
    winsize size{};
    size.ws_row = static_cast<unsigned short>(s.terminal.rows);
    size.ws_col = static_cast<unsigned short>(s.terminal.columns);
    const pid_t child = forkpty(&s.master, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("forkpty");
        return 2;
    }
    if (child == 0) {
        execvp(argv[separator + 1], argv + separator + 1);
        _exit(127);
    }
    bool running = run_until_quiet(s, quiet_milliseconds);
    for (int k = 5; k < separator && running; ++k) {
        const std::string key = key_bytes(argv[k]);
        if (write(s.master, key.data(), key.size()) < 0)
            break;
        running = run_until_quiet(s, quiet_milliseconds);
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(end_milliseconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        run_until_quiet(s, 50);
    }
    print_screen(s.terminal);
    std::printf("status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
