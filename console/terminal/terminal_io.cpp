/*
 * Holds the process's one handle on its terminal, with the settings found at opening, and does
 * input, output and mode changes through it. open_terminal has to succeed first; until then the
 * calls that use the terminal do nothing or return a failure value. Raw input and writing mark the
 * terminal as changed, and restore_terminal acts only on that mark.
 */
#include "console/terminal/terminal_io.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "platform/owned_handles.hpp"

namespace {

OwnedDescriptor terminal;
termios saved_settings{};
// Set once the terminal has been changed, cleared when it is put back.
volatile sig_atomic_t terminal_changed = 0;
volatile sig_atomic_t clean_last_row = 0;
// To the last row (a row beyond it stops there), and clears it.
constexpr std::string_view last_row_cleared = "\x1b[9999H\x1b[K";

// Goes on after a partial write or a signal; another error drops the rest without telling the
// caller.
void write_all(int descriptor, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace

bool open_terminal()
{
    if (terminal)
        return true;
    OwnedDescriptor opened(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!opened || tcgetattr(opened.get(), &saved_settings) != 0)
        return false;
    // Kept only once the settings are read, so an open terminal has settings to go back to.
    terminal = std::move(opened);
    return true;
}

bool have_terminal()
{
    return static_cast<bool>(terminal);
}

TerminalSize terminal_size()
{
    winsize size{};
    if (!terminal || ioctl(terminal.get(), TIOCGWINSZ, &size) != 0)
        return {};
    return {size.ws_row, size.ws_col};
}

void set_raw_input(bool raw)
{
    if (!terminal)
        return;
    // Starting from the saved settings lets false undo raw mode in full. The output flags stay
    // untouched, so line_feed_returns holds in raw mode too.
    termios settings = saved_settings;
    if (raw) {
        settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        terminal_changed = 1;
    }
    tcsetattr(terminal.get(), TCSANOW, &settings);
}

bool line_feed_returns()
{
    return terminal && (saved_settings.c_oflag & OPOST) != 0 && (saved_settings.c_oflag & ONLCR) != 0;
}

void write_terminal(std::string_view bytes)
{
    if (!terminal || bytes.empty())
        return;
    terminal_changed = 1;
    write_all(terminal.get(), bytes.data(), bytes.size());
}

int read_terminal(std::span<std::uint8_t> buffer, int timeout_ms)
{
    if (!terminal)
        return -2;
    pollfd waiting{terminal.get(), POLLIN, 0};
    const int ready = poll(&waiting, 1, timeout_ms);
    if (ready < 0)
        return errno == EINTR ? -1 : -2;
    if (ready == 0)
        return 0;
    const ssize_t count = read(terminal.get(), buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR)
        return -1;
    // A read of 0 bytes becomes -2, because 0 already means that the time ran out.
    if (count <= 0)
        return -2;
    return static_cast<int>(count);
}

bool wait_for_terminal_or(int descriptor)
{
    if (!terminal)
        return false;
    std::array<pollfd, 2> waiting{{{terminal.get(), POLLIN, 0}, {descriptor, POLLIN, 0}}};
    if (poll(waiting.data(), waiting.size(), -1) < 0)
        return true;
    // The terminal wins when both are ready, and its hang-up counts as well as input.
    return waiting[0].revents != 0 || waiting[1].revents == 0;
}

void take_terminal_foreground()
{
    if (!terminal)
        return;
    // By default SIGTTOU stops a background process that calls tcsetpgrp, so it is ignored first,
    // and stays ignored afterwards.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, nullptr);
    const pid_t group = getpgrp();
    if (tcgetpgrp(terminal.get()) != group)
        tcsetpgrp(terminal.get(), group);
}

void end_on_clean_last_row()
{
    clean_last_row = 1;
}

void restore_terminal()
{
    if (terminal_changed == 0 || !terminal)
        return;
    write_all(terminal.get(), terminal_restore_sequence.data(), terminal_restore_sequence.size());
    if (clean_last_row != 0)
        write_all(terminal.get(), last_row_cleared.data(), last_row_cleared.size());
    tcsetattr(terminal.get(), TCSANOW, &saved_settings);
    // Cleared last, so a restore cut short can run again; after a finished one, another call does
    // nothing until the next change.
    terminal_changed = 0;
}
