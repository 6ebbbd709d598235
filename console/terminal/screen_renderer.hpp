// Turns the console's screen model into terminal bytes: only the cells that
// changed, in the terminal's encoding, every double-byte character in exactly
// two columns. A whole update is composed in one buffer for one write.
#pragma once
#include <cstdint>
#include <string>

#include "console/fmr/screen_model.hpp"
#include "platform/terminal_encoding.hpp"

// Unknown values of the terminal's modes.
enum class KnownFlag : std::uint8_t { unknown, off, on };

struct TerminalRenderer {
    ScreenModel shown;  // what the terminal shows; a cell not drawn is not known
    TerminalEncoding encoding = TerminalEncoding::utf8;
    // The columns the terminal gives an East Asian ambiguous character (─, ○, α).
    int ambiguous_columns = 1;
    // Whether the terminal repeats the character before ESC [ n b n times: an
    // ASCII one, and one of the others.
    bool repeats_ascii = false;
    bool repeats_others = false;
    // Whether the terminal draws the VT100 line-drawing set in UTF-8, which
    // takes a byte for a thin ruled line drawn one column wide.
    bool line_drawing = false;
    int cursor_row = 0;  // 0: not known
    int cursor_column = 0;
    bool attributes_known = false;
    std::uint8_t foreground = 0;
    bool reverse = false;
    // The terminal's own width, which may exceed the model's.
    int terminal_columns = 0;
    std::uint32_t clears_seen = 0;  // the model's clears the terminal has been given
    bool line_feed_returns = false;  // the terminal's line feed goes to column 1 too
    KnownFlag wrap = KnownFlag::unknown;
    KnownFlag cursor_visible = KnownFlag::unknown;
    bool lead_waiting = false;  // a lead byte written straight waits for its trail byte
    std::string output;  // composed, not yet written
};

// A renderer for a terminal of rows by columns whose contents are not known.
void start_renderer(TerminalRenderer& renderer, int rows, int columns, TerminalEncoding encoding);
// After others have written to the terminal: nothing it shows is known.
void forget_terminal_picture(TerminalRenderer& renderer);
// After others have written at the terminal's cursor: its position, attributes
// and modes are not known.
void forget_terminal_modes(TerminalRenderer& renderer);
// Composes a clear of the whole terminal, in plain attributes: what it shows
// is then known to be blank.
void compose_terminal_clear(TerminalRenderer& renderer);
// Composes what makes the terminal show the model's drawn cells and modes.
void render_changes(TerminalRenderer& renderer, const ScreenModel& model);
// Composes a rectangle move: rows of the whole width move on the terminal
// itself, by lines with a scroll region, by columns by deleting or inserting
// characters in each row; a row where a double-byte character stands across
// the edge, and anything else, is left to render_changes.
void render_scroll(TerminalRenderer& renderer, ScrollDirection direction, int amount, const ScreenRectangle& area);
// Composes a cursor placement (1-based).
void render_cursor(TerminalRenderer& renderer, int row, int column);
