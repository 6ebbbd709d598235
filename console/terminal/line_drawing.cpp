#include "console/terminal/line_drawing.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

#include "console/terminal/terminal_sequences.hpp"

namespace {

// A box-drawing character and its byte in the line-drawing set.
struct LineDrawingCharacter {
    std::string_view utf8;
    char byte;
};

constexpr std::array<LineDrawingCharacter, 11> line_drawing_characters{{
    {"\u2500", 'q'},  // ─
    {"\u2502", 'x'},  // │
    {"\u250C", 'l'},  // ┌
    {"\u2510", 'k'},  // ┐
    {"\u2514", 'm'},  // └
    {"\u2518", 'j'},  // ┘
    {"\u251C", 't'},  // ├
    {"\u2524", 'u'},  // ┤
    {"\u252C", 'w'},  // ┬
    {"\u2534", 'v'},  // ┴
    {"\u253C", 'n'},  // ┼
}};

constexpr std::string_view line_drawing_on = "\x1b(0";
constexpr std::string_view line_drawing_off = "\x1b(B";

// Terminals that draw the set in UTF-8 name themselves in the environment;
// the Linux console and GNU screen ignore it there, and a terminal over ssh
// is not known.
constexpr std::array<const char*, 3> line_drawing_terminals{"TMUX", "XTERM_VERSION", "VTE_VERSION"};
constexpr const char* gnu_screen = "STY";

// Every character of the set begins with these bytes in UTF-8 (U+2500 to U+253F).
constexpr std::string_view box_drawing_start = "\xE2\x94";

// The character at text[at] in the line-drawing set; nullptr for one it lacks.
const LineDrawingCharacter* line_drawing_character(std::string_view text, std::size_t at)
{
    // Most of a screen is other text, passed over at its first byte.
    if (text.substr(at, box_drawing_start.size()) != box_drawing_start)
        return nullptr;
    for (const LineDrawingCharacter& character : line_drawing_characters)
        if (text.substr(at, character.utf8.size()) == character.utf8)
            return &character;
    return nullptr;
}

bool is_set_on(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

void shift_to_line_drawing(std::string& composed, std::size_t from)
{
    const std::string_view text = std::string_view(composed).substr(from);
    std::string out;
    out.reserve(text.size());
    bool shifted = false;
    for (std::size_t at = 0; at < text.size();) {
        // Moves, attributes and blanks look the same in either set.
        if (text[at] == '\x1b' || text[at] == '\r' || text[at] == '\n' || (shifted && text[at] == ' ')) {
            const std::size_t length = text[at] == '\x1b' ? escape_sequence_length(text, at) : 1;
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        if (const LineDrawingCharacter* character = line_drawing_character(text, at)) {
            if (!shifted)
                out.append(line_drawing_on);
            shifted = true;
            out.push_back(character->byte);
            at += character->utf8.size();
            continue;
        }
        if (shifted)
            out.append(line_drawing_off);
        shifted = false;
        out.push_back(text[at++]);
    }
    if (shifted)
        out.append(line_drawing_off);
    composed.resize(from);
    composed.append(out);
}

bool terminal_draws_line_drawing()
{
    if (is_set_on(gnu_screen))
        return false;
    for (const char* name : line_drawing_terminals)
        if (is_set_on(name))
            return true;
    return false;
}
