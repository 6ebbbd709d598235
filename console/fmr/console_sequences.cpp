/*
 * Turns console bytes into events, one per byte, with a state machine kept in the caller's
 * SequenceParser. feed_console_byte picks the reader for the current state; a sequence's text
 * collects in the parser until its final byte and is then looked up in a fixed table. A byte that
 * breaks off a pair or a sequence is read again as text, so it is not lost. feed_text_byte works
 * on the same parser but starts no sequence.
 */
#include "console/fmr/console_sequences.hpp"

#include <array>
#include <string_view>

#include "text/sjis_characters.hpp"

namespace {

constexpr std::uint8_t escape_byte = 0x1B;
constexpr std::uint8_t bell_byte = 0x07;

// ESC and one of these starts a string (OSC, DCS, SOS, PM, APC), dropped up to
// its BEL or ESC \.
constexpr std::string_view string_introducers = "]PX^_";

// Tails are compared whole: "0;36m" matches nothing and is dropped, and a bare "m" needs its own
// entry. The value matters for set_attribute alone.
struct KnownSequence {
    std::string_view tail;  // what follows ESC [, its final byte included
    ConsoleAction action;
    int value;
};

// The sequences the system sends; every other one is dropped.
constexpr std::array<KnownSequence, 11> known_sequences{{
    {"2J", ConsoleAction::clear_screen, 0},
    {"?7l", ConsoleAction::wrap_off, 0},
    {"?7h", ConsoleAction::wrap_on, 0},
    {"1v", ConsoleAction::cursor_hide, 0},
    {"0v", ConsoleAction::cursor_show, 0},
    {"m", ConsoleAction::set_attribute, 0},
    {"0m", ConsoleAction::set_attribute, 0},
    {"7m", ConsoleAction::set_attribute, 7},
    {"31m", ConsoleAction::set_attribute, 31},
    {"36m", ConsoleAction::set_attribute, 36},
    {"37m", ConsoleAction::set_attribute, 37},
}};

bool is_final_byte(std::uint8_t byte)
{
    return byte >= 0x40 && byte <= 0x7E;
}

bool is_parameter_byte(std::uint8_t byte)
{
    return byte >= 0x20 && byte <= 0x3F;
}

ConsoleEvent known_sequence_event(std::string_view tail)
{
    for (const KnownSequence& known : known_sequences)
        if (known.tail == tail)
            return {known.action, 0, 0, known.value};
    return {};
}

// Leaves parser.state alone except for ESC and a lead byte, so callers must have set it to text
// first.
ConsoleEvent text_event(SequenceParser& parser, std::uint8_t byte)
{
    if (byte == escape_byte) {
        parser.state = SequenceParser::State::after_escape;
        return {};
    }
    if (is_sjis_lead(byte)) {
        parser.state = SequenceParser::State::after_lead;
        parser.lead = byte;
        return {ConsoleAction::show_lead, byte, 0, 0};
    }
    if (byte == '\n')
        return {ConsoleAction::line_feed, byte, 0, 0};
    if (byte == '\r')
        return {ConsoleAction::carriage_return, byte, 0, 0};
    if (byte < 0x20 || byte == 0x7F)
        return {ConsoleAction::show_control, byte, 0, 0};
    return {ConsoleAction::show_byte, byte, 0, 0};
}

// For ESC [ 3 1 m, the bytes 3 and 1 are stored, m makes the text "31m" of length 3, and the
// lookup gives set_attribute with value 31.
ConsoleEvent sequence_event(SequenceParser& parser, std::uint8_t byte)
{
    if (is_final_byte(byte)) {
        parser.state = SequenceParser::State::text;
        // There is room here: at most seven parameter bytes are stored, so the final byte lands at
        // index 7 at the latest.
        parser.parameters[static_cast<std::size_t>(parser.length++)] = static_cast<char>(byte);
        return known_sequence_event(std::string_view(parser.parameters.data(), static_cast<std::size_t>(parser.length)));
    }
    // A control byte inside a sequence breaks it off: the sequence is dropped
    // and the byte read as it stands.
    if (!is_parameter_byte(byte)) {
        parser.state = SequenceParser::State::text;
        return text_event(parser, byte);
    }
    // Keep room for the final byte; a longer sequence is one we do not know.
    if (parser.length + 1 >= sequence_capacity_bytes)
        parser.state = SequenceParser::State::skipping;
    else
        parser.parameters[static_cast<std::size_t>(parser.length++)] = static_cast<char>(byte);
    return {};
}

SequenceParser::State state_after_escape(std::uint8_t byte)
{
    if (byte == '[')
        return SequenceParser::State::in_sequence;
    if (string_introducers.find(static_cast<char>(byte)) != std::string_view::npos)
        return SequenceParser::State::in_string;
    if (byte >= 0x20 && byte <= 0x2F)
        return SequenceParser::State::after_intermediate;
    return SequenceParser::State::text;
}

}  // namespace

ConsoleEvent feed_console_byte(SequenceParser& parser, std::uint8_t byte)
{
    switch (parser.state) {
    case SequenceParser::State::text:
        return text_event(parser, byte);
    case SequenceParser::State::after_lead:
        // Set before the byte is read, as text_event may choose another state: ESC right after a
        // lead byte must end in after_escape.
        parser.state = SequenceParser::State::text;
        if (completes_sjis_pair(parser.lead, byte, SjisTrail::valid_only))
            return {ConsoleAction::complete_pair, parser.lead, byte, 0};
        return text_event(parser, byte);
    case SequenceParser::State::after_escape:
        parser.state = state_after_escape(byte);
        // The parameters of an earlier sequence are not cleared when it ends, so the new one
        // starts over them.
        parser.length = 0;
        return {};
    case SequenceParser::State::after_intermediate:
        // ESC, intermediate bytes, a final byte: a character-set choice and the like.
        if (byte >= 0x20 && byte <= 0x2F)
            return {};
        parser.state = SequenceParser::State::text;
        return byte >= 0x30 && byte <= 0x7E ? ConsoleEvent{} : text_event(parser, byte);
    case SequenceParser::State::in_string:
        if (byte == bell_byte)
            parser.state = SequenceParser::State::text;
        else if (byte == escape_byte)
            parser.state = SequenceParser::State::after_escape;
        return {};
    case SequenceParser::State::in_sequence:
        return sequence_event(parser, byte);
    case SequenceParser::State::skipping:
        if (is_parameter_byte(byte))
            return {};
        parser.state = SequenceParser::State::text;
        return is_final_byte(byte) ? ConsoleEvent{} : text_event(parser, byte);
    }
    return {};
}

ConsoleEvent feed_text_byte(SequenceParser& parser, std::uint8_t byte)
{
    // Read before the reset below, which also abandons any sequence left unfinished by
    // feed_console_byte.
    const bool after_lead = parser.state == SequenceParser::State::after_lead;
    parser.state = SequenceParser::State::text;
    if (after_lead && is_sjis_trail(byte))
        return {ConsoleAction::complete_pair, parser.lead, byte, 0};
    // Tested before text_event, which would let ESC, line feed and carriage return act.
    if (byte < 0x20 || byte == 0x7F)
        return {ConsoleAction::show_control, byte, 0, 0};
    return text_event(parser, byte);
}
