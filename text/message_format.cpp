#include "text/message_format.hpp"

#include <array>
#include <charconv>

#include "text/utf8_of_sjis.hpp"

namespace {

// Appends the format's text up to its next placeholder to text, "%%" as '%',
// and takes it and the placeholder off the format; false when no placeholder
// is left (the rest of the format appended). A plain byte search for '%' is
// safe in Shift-JIS and in UTF-8 alike: no trail byte of either is 0x25.
bool take_up_to_placeholder(std::string_view& format, std::string& text)
{
    for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%')) {
        text.append(format.substr(0, at));
        const std::string_view placeholder = format.substr(at, format.substr(at).starts_with("%zu") ? 3 : 2);
        format.remove_prefix(at + placeholder.size());
        if (placeholder != "%%")
            return true;
        text += '%';
    }
    text.append(format);
    format = {};
    return false;
}

// Room for the digits of any 64-bit number and its sign.
constexpr std::size_t number_capacity_bytes = 24;

// The number's decimal digits, as %d and %zu write them.
template <typename Number>
std::string digits_of(Number number)
{
    std::array<char, number_capacity_bytes> digits{};
    const std::to_chars_result end = std::to_chars(digits.begin(), digits.end(), number);
    return std::string(digits.data(), end.ptr);
}

}  // namespace

std::vector<std::string> message_pieces(std::string_view format)
{
    std::vector<std::string> pieces(1);
    while (take_up_to_placeholder(format, pieces.back()))
        pieces.emplace_back();
    return pieces;
}

std::string splice_placeholders(std::string_view format, std::span<const std::string> values)
{
    // Taken whole at once: the message is never longer than its format and values.
    std::size_t bytes = format.size();
    for (const std::string& value : values)
        bytes += value.size();
    std::string message;
    message.reserve(bytes);
    for (std::size_t next = 0; take_up_to_placeholder(format, message); ++next)
        if (next < values.size())
            message.append(values[next]);
    return message;
}

std::string placeholder_text(ExactNumber<int> number)
{
    return digits_of(number.value);
}

std::string placeholder_text(ExactNumber<std::size_t> number)
{
    return digits_of(number.value);
}

std::string placeholder_text(PlaceholderText value)
{
    return value.filled == nullptr ? std::string(value.outside) : bytes_of(*value.filled);
}

namespace {

// Appends text of that origin, joined to the last piece when that is of the
// same origin.
void append_piece(FilledMessage& message, TextOrigin origin, std::string_view text)
{
    if (text.empty())
        return;
    if (message.pieces.empty() || message.pieces.back().origin != origin)
        message.pieces.push_back({origin, ""});
    message.pieces.back().bytes.append(text);
}

}  // namespace

FilledMessage program_text(std::string_view sjis)
{
    FilledMessage message;
    append_piece(message, TextOrigin::program, sjis);
    return message;
}

FilledMessage outside_text(std::string_view bytes)
{
    FilledMessage message;
    append_piece(message, TextOrigin::outside, bytes);
    return message;
}

std::string bytes_of(const FilledMessage& message)
{
    std::string bytes;
    for (const TextPiece& piece : message.pieces)
        bytes.append(piece.bytes);
    return bytes;
}

std::string utf8_of(const FilledMessage& message)
{
    std::string utf8;
    for (const TextPiece& piece : message.pieces) {
        if (piece.origin == TextOrigin::program)
            append_utf8_of_sjis_text(piece.bytes, utf8);
        else
            append_utf8_of_name(piece.bytes, utf8);
    }
    return utf8;
}

FilledMessage filled_value(PlaceholderText value)
{
    return value.filled == nullptr ? outside_text(value.outside) : *value.filled;
}

FilledMessage filled_value(ExactNumber<int> number)
{
    return program_text(placeholder_text(number));
}

FilledMessage filled_value(ExactNumber<std::size_t> number)
{
    return program_text(placeholder_text(number));
}

FilledMessage fill_placeholders(std::string_view format, std::span<const FilledMessage> values)
{
    FilledMessage message;
    std::string text;
    for (std::size_t next = 0;; ++next) {
        text.clear();
        const bool placeholder_follows = take_up_to_placeholder(format, text);
        append_piece(message, TextOrigin::program, text);
        if (!placeholder_follows)
            return message;
        if (next < values.size())
            for (const TextPiece& piece : values[next].pieces)
                append_piece(message, piece.origin, piece.bytes);
    }
}
