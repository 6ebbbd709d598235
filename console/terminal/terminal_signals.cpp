#include "console/terminal/terminal_signals.hpp"

#include <array>
#include <csignal>
#include <unistd.h>

#include "console/terminal/terminal_io.hpp"
#include "platform/ending_signals.hpp"
#include "platform/run_signals.hpp"

namespace {

constexpr std::array<int, 6> fatal_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
constexpr std::array<int, 3> terminal_event_signals{SIGWINCH, SIGTSTP, SIGCONT};

volatile std::sig_atomic_t requested_signal = 0;
volatile std::sig_atomic_t size_changed = 0;
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t continued = 0;

// A child that runs meanwhile (the shell) is hung up, as by a closed terminal.
void note_end_request(int signal_number)
{
    requested_signal = signal_number;
    pass_to_watched_child(signal_number);
}

void note_terminal_event(int signal_number)
{
    if (signal_number == SIGWINCH)
        size_changed = 1;
    else if (signal_number == SIGTSTP)
        stop_requested = 1;
    else
        continued = 1;
}

// The disposition is reset to the default on entry (SA_RESETHAND), so raising
// the signal again ends the program as it would have ended.
void restore_and_raise(int signal_number)
{
    restore_terminal();
    raise(signal_number);
}

}  // namespace

void catch_terminal_signals()
{
    note_inherited_signals();
    // No SA_RESTART: a waiting read is interrupted and sees the flag. A signal
    // ignored from the start (nohup) stays ignored.
    for (const int signal_number : ending_signals)
        if (!ignored_from_start(signal_number))
            install_signal_handler(signal_number, note_end_request, 0);
    for (const int signal_number : fatal_signals)
        install_signal_handler(signal_number, restore_and_raise, SA_RESETHAND | SA_NODEFER);
    for (const int signal_number : terminal_event_signals)
        install_signal_handler(signal_number, note_terminal_event, 0);
}

bool terminal_events_pending()
{
    return size_changed != 0 || stop_requested != 0 || continued != 0;
}

TerminalEvents take_terminal_events()
{
    const TerminalEvents events{size_changed != 0, stop_requested != 0, continued != 0};
    size_changed = 0;
    stop_requested = 0;
    continued = 0;
    return events;
}

void stop_process_group()
{
    install_signal_handler(SIGTSTP, SIG_DFL, 0);
    kill(0, SIGTSTP);
    // Here again once continued.
    install_signal_handler(SIGTSTP, note_terminal_event, 0);
    stop_requested = 0;
    continued = 0;
}

void end_on_requested_signal()
{
    const int signal_number = requested_signal;
    if (signal_number == 0)
        return;
    take_terminal_foreground();
    restore_terminal();
    install_signal_handler(signal_number, SIG_DFL, 0);
    raise(signal_number);
}

void end_on_lost_terminal()
{
    if (requested_signal == 0)
        requested_signal = SIGHUP;
    end_on_requested_signal();
    // Reached only when the raised signal was somehow survived.
    _exit(128 + requested_signal);
}
