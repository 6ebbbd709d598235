/*
 * Holds one descriptor for /dev/tty and the settings read when it was opened; the other calls work
 * from these two. Without a terminal they write nothing and report none. Writing and raw input set
 * terminal_changed, and restore_terminal acts only while it is set, so a second call in a row does
 * nothing.
 */
#include "console/terminal_io.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int terminal_descriptor = -1;
termios saved_settings{};
// Set once the terminal has been changed, cleared when it is put back.
volatile sig_atomic_t terminal_changed = 0;

void write_all(int descriptor, const char* bytes, std::size_t size)
{
    // A write may take only part: 4 bytes of 10 leave 6, sent from 4 further on. An error other
    // than EINTR drops the rest.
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
    if (terminal_descriptor >= 0)
        return true;
    const int descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    if (tcgetattr(descriptor, &saved_settings) != 0) {
        close(descriptor);
        return false;
    }
    // Stored only once the settings are read, so a descriptor of 0 or more means saved_settings is
    // filled.
    terminal_descriptor = descriptor;
    return true;
}

bool have_terminal()
{
    return terminal_descriptor >= 0;
}

TerminalSize terminal_size()
{
    winsize size{};
    if (terminal_descriptor < 0 || ioctl(terminal_descriptor, TIOCGWINSZ, &size) != 0)
        return {};
    return {size.ws_row, size.ws_col};
}

void set_raw_input(bool raw)
{
    if (terminal_descriptor < 0)
        return;
    // Starting from the saved settings makes raw false a full return to them.
    termios settings = saved_settings;
    if (raw) {
        settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        terminal_changed = 1;
    }
    tcsetattr(terminal_descriptor, TCSANOW, &settings);
}

void write_terminal(std::string_view bytes)
{
    if (terminal_descriptor < 0 || bytes.empty())
        return;
    // Set before the bytes go out, so that a signal handler restoring midway does not skip its
    // work.
    terminal_changed = 1;
    write_all(terminal_descriptor, bytes.data(), bytes.size());
}

int read_terminal(std::span<std::uint8_t> buffer, int timeout_ms)
{
    if (terminal_descriptor < 0)
        return -2;
    pollfd waiting{terminal_descriptor, POLLIN, 0};
    const int ready = poll(&waiting, 1, timeout_ms);
    if (ready < 0)
        return errno == EINTR ? -1 : -2;
    if (ready == 0)
        return 0;
    const ssize_t count = read(terminal_descriptor, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR)
        return -1;
    // A read of 0 bytes is end of input; it must not be returned as 0, which means the time ran
    // out.
    if (count <= 0)
        return -2;
    return static_cast<int>(count);
}

void restore_terminal()
{
    if (terminal_descriptor < 0 || terminal_changed == 0)
        return;
    write_all(terminal_descriptor, terminal_restore_sequence.data(), terminal_restore_sequence.size());
    tcsetattr(terminal_descriptor, TCSANOW, &saved_settings);
    // Cleared last: a handler that interrupts the restoring still does it in full.
    terminal_changed = 0;
}
