/*
 * Keeps one record for the whole process of the signals found ignored at the start, and sets
 * handlers by it. The record must be taken before the first handler is set: a signal the program
 * itself ignores would otherwise count as inherited.
 */
#include "platform/ending_signals.hpp"

namespace {

sigset_t ignored_at_start;
bool inherited_noted = false;

void do_nothing(int)
{
}

}  // namespace

void install_signal_handler(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void note_inherited_signals()
{
    if (inherited_noted)
        return;
    inherited_noted = true;
    sigemptyset(&ignored_at_start);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        struct sigaction inherited {};
        // With a null new action the call only asks; a number it refuses is passed over.
        if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            sigaddset(&ignored_at_start, signal_number);
    }
}

bool ignored_from_start(int signal_number)
{
    return inherited_noted && sigismember(&ignored_at_start, signal_number) == 1;
}

sigset_t signals_reset_in_child()
{
    sigset_t reset;
    sigfillset(&reset);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (ignored_from_start(signal_number))
            sigdelset(&reset, signal_number);
    return reset;
}

void make_write_failures_plain()
{
    note_inherited_signals();
    // Ignored only after the record is taken, so signals_reset_in_child still holds SIGXFSZ.
    if (!ignored_from_start(SIGXFSZ))
        install_signal_handler(SIGXFSZ, SIG_IGN, 0);
    // Caught rather than ignored: a program started later gets it at its default.
    if (!ignored_from_start(SIGPIPE))
        install_signal_handler(SIGPIPE, do_nothing, SA_RESTART);
}
