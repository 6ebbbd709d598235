#include "console/terminal/key_input.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "console/terminal/terminal_io.hpp"
#include "console/terminal/terminal_signals.hpp"
#include "platform/terminal_encoding.hpp"
#include "text/sjis_characters.hpp"

namespace {

constexpr std::uint8_t escape_byte = 0x1B;
// How long a lone ESC waits for the rest of a sequence, as pagers do.
constexpr int escape_wait_milliseconds = 50;
// The longest key sequence taken whole; a longer one is dropped.
constexpr std::size_t key_sequence_capacity_bytes = 16;
// Bytes read from the terminal and not yet decoded.
constexpr std::size_t pending_capacity_bytes = 64;

// Control bytes that are keys of their own rather than Ctrl with a letter.
struct ControlKey {
    std::uint8_t byte;
    KeyCode code;
};
constexpr std::array<ControlKey, 6> control_keys{{
    {0x03, key_stop},   // Ctrl-C
    {0x08, key_backspace},
    {0x09, key_tab},
    {0x0A, key_enter},
    {0x0D, key_enter},
    {0x7F, key_backspace},
}};

// Printable characters that are keys of their own (the capitals N and G keep
// their Shift bit).
constexpr std::array<ControlKey, 8> symbol_keys{{
    {'N', key_capital_n},
    {'G', key_capital_g},
    {'%', key_percent},
    {' ', key_space},
    {'/', key_slash},
    {'?', key_question},
    {'<', key_less},
    {'>', key_greater},
}};

// The last byte of an ESC [ or ESC O sequence; arrows take the modifiers of
// their parameter ("ESC [ 1 ; 5 A"), the other keys count only without any.
struct SequenceKey {
    std::uint8_t final_byte;
    KeyCode code;
    bool takes_modifiers;
};
constexpr std::array<SequenceKey, 14> final_byte_keys{{
    {'A', key_up, true},
    {'B', key_down, true},
    {'C', key_right, true},
    {'D', key_left, true},
    {'a', key_up | key_shift, false},  // rxvt's shifted arrows (ESC [ a)
    {'b', key_down | key_shift, false},
    {'c', key_right | key_shift, false},
    {'d', key_left | key_shift, false},
    {'H', key_home, false},
    {'F', key_end, false},
    {'P', key_f1, false},
    {'Q', key_f2, false},
    {'R', key_f3, false},
    {'S', key_f4, false},
}};

// rxvt's arrows with Ctrl: ESC O and a small letter.
constexpr std::array<SequenceKey, 4> rxvt_control_arrows{{
    {'a', key_up | key_ctrl, false},
    {'b', key_down | key_ctrl, false},
    {'c', key_right | key_ctrl, false},
    {'d', key_left | key_ctrl, false},
}};

// The number of an ESC [ n ~ sequence.
struct NumberedKey {
    int number;
    KeyCode code;
};
constexpr std::array<NumberedKey, 11> numbered_keys{{
    {1, key_home},
    {7, key_home},
    {4, key_end},
    {8, key_end},
    {5, key_page_up},
    {6, key_page_down},
    {11, key_f1},
    {12, key_f2},
    {13, key_f3},
    {14, key_f4},
    {21, key_stop},  // F10
}};

// The Linux console's function keys: ESC [ [ and a letter, A for F1.
struct ConsoleFunctionKey {
    std::uint8_t letter;
    KeyCode code;
};
constexpr std::array<ConsoleFunctionKey, 4> console_function_keys{{
    {'A', key_f1},
    {'B', key_f2},
    {'C', key_f3},
    {'D', key_f4},
}};

// xterm's modifier parameter less one: bit 0 Shift, bit 1 Alt, bit 2 Ctrl.
KeyCode modifier_bits(int parameter)
{
    const int bits = std::max(parameter - 1, 0);
    KeyCode code = 0;
    if (bits & 1)
        code |= key_shift;
    if (bits & 2)
        code |= key_alt;
    if (bits & 4)
        code |= key_ctrl;
    return code;
}

bool is_letter(std::uint8_t byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

KeyCode single_byte_key(std::uint8_t byte)
{
    for (const ControlKey& key : control_keys)
        if (key.byte == byte)
            return key.code;
    for (const ControlKey& key : symbol_keys)
        if (key.byte == byte)
            return key.code;
    if (byte >= 0x01 && byte <= 0x1A)
        return letter_key(static_cast<char>('a' + byte - 1)) | key_ctrl;
    if (is_letter(byte))
        return letter_key(byte);
    if (byte >= '0' && byte <= '9')
        return digit_key(static_cast<char>(byte));
    return key_unmapped;
}

// A non-ASCII byte starts a character of the terminal's encoding; it is taken
// whole, as one key. Its bytes so far, or 0 while more may still complete it.
std::size_t character_length(std::span<const std::uint8_t> bytes, bool more_may_come)
{
    const std::uint8_t lead = bytes[0];
    if (terminal_encoding() == TerminalEncoding::shift_jis) {
        if (!is_sjis_lead(lead))
            return 1;
        if (bytes.size() == 1)
            return more_may_come ? 0 : 1;
        return is_sjis_trail(bytes[1]) ? 2 : 1;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t taken = 1;
    while (taken < length && taken < bytes.size() && (bytes[taken] & 0xC0) == 0x80)
        ++taken;
    return taken < length && taken == bytes.size() && more_may_come ? 0 : taken;
}

// The two numbers of "ESC [ first ; second final"; second is xterm's modifier
// parameter, 1 when absent (no modifier).
struct SequenceParameters {
    int first = 0;
    int second = 1;
};

SequenceParameters parse_parameters(std::span<const std::uint8_t> bytes)
{
    std::array<int, 2> values{0, 1};
    std::size_t index = 0;
    for (const std::uint8_t byte : bytes) {
        if (byte == ';' && index == 0) {
            index = 1;
            values[1] = 0;
        } else if (byte >= '0' && byte <= '9') {
            values[index] = std::min(values[index] * 10 + (byte - '0'), 9999);
        }
    }
    return {values[0], values[1]};
}

// The key of an ESC [ sequence (control_sequence) or an ESC O one.
KeyCode sequence_key(std::uint8_t final_byte, const SequenceParameters& parameters, bool control_sequence)
{
    const KeyCode modifiers = modifier_bits(parameters.second);
    if (final_byte == '~') {
        for (const NumberedKey& key : numbered_keys)
            if (key.number == parameters.first)
                return modifiers == 0 ? key.code : key_unmapped;
        return key_unmapped;
    }
    // ESC O takes no parameters, so no modifier bits.
    if (!control_sequence)
        for (const SequenceKey& key : rxvt_control_arrows)
            if (key.final_byte == final_byte)
                return key.code;
    for (const SequenceKey& key : final_byte_keys) {
        if (key.final_byte != final_byte)
            continue;
        if (key.takes_modifiers)
            return key.code | modifiers;
        return modifiers == 0 ? key.code : key_unmapped;
    }
    return key_unmapped;
}

// ESC [ [ letter; bytes starts with ESC [ [.
DecodedKey decode_console_function_key(std::span<const std::uint8_t> bytes, bool more_may_come)
{
    if (bytes.size() < 4)
        return more_may_come ? DecodedKey{} : DecodedKey{key_unmapped, bytes.size()};
    for (const ConsoleFunctionKey& key : console_function_keys)
        if (key.letter == bytes[3])
            return {key.code, 4};
    return {key_unmapped, 4};
}

// ESC [ parameters final, or ESC O final; bytes starts with ESC and its second byte.
DecodedKey decode_sequence(std::span<const std::uint8_t> bytes, bool more_may_come)
{
    const bool control_sequence = bytes[1] == '[';
    if (control_sequence && bytes.size() > 2 && bytes[2] == '[')
        return decode_console_function_key(bytes, more_may_come);
    std::size_t at = 2;
    while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x3F)
        ++at;
    if (at == bytes.size()) {
        if (more_may_come)
            return {};
        // ESC O and nothing behind it was Alt with a capital O.
        if (!control_sequence && at == 2)
            return {static_cast<KeyCode>(letter_key('O') | key_alt | key_shift), 2};
        return {key_unmapped, bytes.size()};
    }
    // A byte that cannot end a sequence breaks it off; it is read as a key of its own.
    if (bytes[at] < 0x40 || bytes[at] > 0x7E)
        return {key_unmapped, at};
    if (at + 1 > key_sequence_capacity_bytes || (!control_sequence && at != 2))
        return {key_unmapped, at + 1};
    return {sequence_key(bytes[at], parse_parameters(bytes.subspan(2, at - 2)), control_sequence), at + 1};
}

DecodedKey decode_escape(std::span<const std::uint8_t> bytes, bool more_may_come)
{
    if (bytes.size() == 1)
        return more_may_come ? DecodedKey{} : DecodedKey{key_escape, 1};
    const std::uint8_t next = bytes[1];
    if (next == '[' || next == 'O')
        return decode_sequence(bytes, more_may_come);
    if (is_letter(next)) {
        const KeyCode shift = next >= 'A' && next <= 'Z' ? key_shift : 0;
        return {static_cast<KeyCode>(letter_key(next) | key_alt | shift), 2};
    }
    // A second ESC starts a key of its own.
    if (next == escape_byte)
        return {key_escape, 1};
    const std::size_t length = character_length(bytes.subspan(1), more_may_come);
    return length == 0 ? DecodedKey{} : DecodedKey{key_unmapped, 1 + length};
}

// The pending input: bytes read and not yet decoded.
std::array<std::uint8_t, pending_capacity_bytes> pending{};
std::size_t pending_size = 0;

// Reads more bytes into the pending input, waiting at most timeout_ms. False
// when nothing came: the time ran out or the input is full. A terminal that has
// gone ends the program.
bool read_more(int timeout_ms)
{
    while (pending_size < pending.size()) {
        // A request that came while a child ran interrupted no read of ours.
        end_on_requested_signal();
        const int count = read_terminal(std::span(pending).subspan(pending_size), timeout_ms);
        if (count == -1 && terminal_events_pending())
            return false;
        if (count == -1)
            continue;
        // The end of input from a terminal that has gone ends the program as
        // the hang-up signal does, whichever of the two comes first.
        if (count == -2)
            end_on_lost_terminal();
        pending_size += static_cast<std::size_t>(count);
        return count > 0;
    }
    return false;
}

// Set while an answer to a cursor-position request may still come.
bool cursor_report_awaited = false;

// Whether bytes hold whole a cursor-position report, "ESC [ row ; column R",
// either number possibly empty. Whenever one comes, it is an answer and never
// a key: F3 with a modifier takes the same shape, and no table has it.
bool is_cursor_report(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4 || bytes[0] != escape_byte || bytes[1] != '[' || bytes.back() != 'R')
        return false;
    const std::span<const std::uint8_t> parameters = bytes.subspan(2, bytes.size() - 3);
    const auto separator = std::find(parameters.begin(), parameters.end(), ';');
    const auto is_digit = [](std::uint8_t byte) { return byte >= '0' && byte <= '9'; };
    return separator != parameters.end() && std::all_of(parameters.begin(), separator, is_digit) &&
           std::all_of(separator + 1, parameters.end(), is_digit);
}

// The column a cursor-position report tells; 0 when it tells none.
int cursor_report_column(std::span<const std::uint8_t> bytes)
{
    return parse_parameters(bytes.subspan(2, bytes.size() - 3)).second;
}

// Takes length bytes out of the pending input from at on.
void take_pending_at(std::size_t at, std::size_t length)
{
    std::copy(pending.begin() + static_cast<std::ptrdiff_t>(at + length),
              pending.begin() + static_cast<std::ptrdiff_t>(pending_size),
              pending.begin() + static_cast<std::ptrdiff_t>(at));
    pending_size -= length;
}

void take_pending(std::size_t length)
{
    take_pending_at(0, length);
}

// Whether a key of these bytes types them as a character: a printable byte, or
// a character of the terminal's encoding.
bool types_a_character(std::span<const std::uint8_t> bytes)
{
    const std::uint8_t first = bytes[0];
    return bytes.size() <= typed_text_capacity_bytes && ((first >= 0x20 && first < 0x7F) || first >= 0x80);
}

// The key at the front of the pending input (which is not empty), reading on a
// little while a sequence or a character is incomplete; none for a late
// cursor-position report.
std::optional<TypedKey> next_pending_key()
{
    for (;;) {
        DecodedKey key = decode_key(std::span<const std::uint8_t>(pending.data(), pending_size), true);
        if (key.length == 0 && !read_more(escape_wait_milliseconds))
            key = decode_key(std::span<const std::uint8_t>(pending.data(), pending_size), false);
        if (key.length == 0)
            continue;
        TypedKey typed{key.code, {}, 0};
        const std::span<const std::uint8_t> bytes(pending.data(), key.length);
        const bool late_report = is_cursor_report(bytes);
        if (types_a_character(bytes)) {
            std::copy(bytes.begin(), bytes.end(), typed.text.begin());
            typed.text_length = bytes.size();
        }
        take_pending(key.length);
        if (!late_report)
            return typed;
        cursor_report_awaited = false;
        return std::nullopt;
    }
}

// Where a whole cursor-position report starts in the pending input, and its
// length; a length of 0 when there is none.
struct ReportPlace {
    std::size_t at = 0;
    std::size_t length = 0;
    int column = 0;
};

ReportPlace find_cursor_report()
{
    for (std::size_t at = 0; at < pending_size; ++at) {
        if (pending[at] != escape_byte)
            continue;
        const std::size_t end = std::min(pending_size, at + key_sequence_capacity_bytes);
        const auto final_byte = std::find(pending.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                          pending.begin() + static_cast<std::ptrdiff_t>(end), 'R');
        const auto length = static_cast<std::size_t>(final_byte - pending.begin()) + 1 - at;
        if (at + length > end)
            continue;
        const std::span<const std::uint8_t> bytes(pending.data() + at, length);
        if (is_cursor_report(bytes))
            return {at, length, cursor_report_column(bytes)};
    }
    return {};
}

}  // namespace

DecodedKey decode_key(std::span<const std::uint8_t> bytes, bool more_may_come)
{
    const std::uint8_t first = bytes[0];
    if (first == escape_byte)
        return decode_escape(bytes, more_may_come);
    if (first >= 0x80)
        return {key_unmapped, character_length(bytes, more_may_come)};
    return {single_byte_key(first), 1};
}

TypedKey wait_for_typed_key()
{
    for (;;) {
        while (pending_size == 0) {
            if (terminal_events_pending())
                return {key_screen_changed, {}, 0};
            read_more(-1);
        }
        if (const std::optional<TypedKey> key = next_pending_key())
            return *key;
    }
}

KeyCode wait_for_key()
{
    return wait_for_typed_key().code;
}

bool terminal_key_waiting()
{
    return pending_size > 0 || terminal_events_pending() || read_more(0);
}

void drop_waiting_keys()
{
    do {
        while (pending_size > 0)
            next_pending_key();
    } while (read_more(0));
}

int arrived_cursor_column()
{
    read_more(0);
    const ReportPlace report = find_cursor_report();
    if (report.length == 0)
        return 0;
    take_pending_at(report.at, report.length);
    return report.column;
}

int await_cursor_column(int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // An answer that has come already is taken even when the time is up: a busy
    // machine, or a slow first screen, may come to the first key read late.
    bool looked_once_more = false;
    for (;;) {
        const ReportPlace report = find_cursor_report();
        if (report.length > 0) {
            take_pending_at(report.at, report.length);
            return report.column;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (pending_size == pending.size() || (left.count() <= 0 && looked_once_more))
            break;
        looked_once_more = left.count() <= 0;
        read_more(static_cast<int>(std::max<std::int64_t>(0, left.count())));
    }
    cursor_report_awaited = true;
    return 0;
}
