#include "console/terminal/straight_output.hpp"

#include "console/terminal/terminal_characters.hpp"

namespace {

void straight_pair(TerminalRenderer& renderer, std::uint8_t lead, std::uint8_t trail)
{
    // Without a known cursor position, a character the terminal may make one
    // column wide is followed by a blank, as its own width would have it.
    if (!append_pair_character(renderer.output, renderer.encoding, lead, trail, renderer.ambiguous_columns))
        renderer.output.push_back(' ');
}

}  // namespace

void render_straight(TerminalRenderer& renderer, const ConsoleEvent& event)
{
    if (renderer.lead_waiting && event.action != ConsoleAction::complete_pair)
        renderer.output.push_back(' ');
    switch (event.action) {
    // The programs send modes and attributes only while they hold the screen:
    // written straight, such a sequence is a text's (a document name's), and
    // the terminal's modes stay the user's.
    case ConsoleAction::none:
    case ConsoleAction::show_lead:
    case ConsoleAction::wrap_off:
    case ConsoleAction::wrap_on:
    case ConsoleAction::cursor_hide:
    case ConsoleAction::cursor_show:
    case ConsoleAction::set_attribute: break;
    case ConsoleAction::show_byte: append_single_character(renderer.output, renderer.encoding, event.first); break;
    case ConsoleAction::complete_pair: straight_pair(renderer, event.first, event.second); break;
    case ConsoleAction::show_control: renderer.output.push_back(static_cast<char>(control_placeholder)); break;
    case ConsoleAction::line_feed: renderer.output.push_back('\n'); break;
    case ConsoleAction::carriage_return: renderer.output.push_back('\r'); break;
    case ConsoleAction::clear_screen: renderer.output.append("\x1b[H\x1b[2J"); break;
    }
    renderer.lead_waiting = event.action == ConsoleAction::show_lead;
    forget_terminal_modes(renderer);
}
