#include "console/terminal/terminal_probe.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "console/terminal/key_input.hpp"
#include "console/terminal/terminal_io.hpp"

namespace {

// How long the terminal may take to tell where its cursor is: long enough for a
// busy machine or a slow link, short enough that a terminal that never answers
// holds the first key back no longer than a blink. The first screen never waits.
constexpr int cursor_report_wait_milliseconds = 250;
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
void apply_ambiguous_width_setting(TerminalRenderer& renderer)
{
    const char* setting = std::getenv("TESK_AMBIGUOUS_WIDTH");
    const std::string_view width = setting != nullptr ? setting : "";
    if (width == "1" || width == "2")
        renderer.ambiguous_columns = width[0] - '0';
}

// Takes what the terminal answered to the probe (the cursor's column after it);
// true when the ambiguous width changed.
bool apply_probe_answer(TerminalRenderer& renderer, int column)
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
    apply_ambiguous_width_setting(renderer);
    return renderer.ambiguous_columns != drawn_width;
}

}  // namespace

// A concealed probe at the start of the terminal's row, erased again at once:
// the cursor report tells where the probe ended, whatever comes after it.
void probe_terminal_once(TerminalRenderer& renderer)
{
    if (terminal_measured)
        return;
    terminal_measured = true;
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
    apply_ambiguous_width_setting(renderer);
}

bool take_probe_answer(TerminalRenderer& renderer)
{
    if (!terminal_answer_due)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(terminal_answer_deadline - std::chrono::steady_clock::now());
    return apply_probe_answer(renderer, await_cursor_column(std::max(0, static_cast<int>(left.count()))));
}

// Mostly the answer has come by the first screen, so that this screen too is
// drawn as the terminal draws.
bool take_arrived_probe_answer(TerminalRenderer& renderer)
{
    if (!terminal_answer_due)
        return false;
    const int column = arrived_cursor_column();
    return column > 0 && apply_probe_answer(renderer, column);
}
