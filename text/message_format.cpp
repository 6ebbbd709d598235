#include "text/message_format.hpp"

#include <array>
#include <cstdio>

#include "text/utf8_of_sjis.hpp"

// A plain byte search for '%' is safe in Shift-JIS and in UTF-8 alike: no trail
// byte of either is 0x25.
std::vector<std::string> message_pieces(std::string_view format)
{
    std::vector<std::string> pieces(1);
    for (std::size_t at = format.find('%'); at != std::string_view::npos; at = format.find('%')) {
        pieces.back().append(format.substr(0, at));
        const std::string_view placeholder = format.substr(at, format.substr(at).starts_with("%zu") ? 3 : 2);
        if (placeholder == "%%")
            pieces.back() += '%';
        else
            pieces.emplace_back();
        format.remove_prefix(at + placeholder.size());
    }
    pieces.back().append(format);
    return pieces;
}

std::string splice_placeholders(std::string_view format, std::span<const std::string> values)
{
    const std::vector<std::string> pieces = message_pieces(format);
    std::string message = pieces.front();
    for (std::size_t next = 1; next < pieces.size(); ++next) {
        if (next - 1 < values.size())
            message.append(values[next - 1]);
        message.append(pieces[next]);
    }
    return message;
}

namespace {

// Room for the digits of any 64-bit number, its sign and the terminator.
constexpr std::size_t number_capacity_bytes = 24;

}  // namespace

std::string placeholder_text(ExactNumber<int> number)
{
    std::array<char, number_capacity_bytes> digits{};
    std::snprintf(digits.data(), digits.size(), "%d", number.value);
    return digits.data();
}

std::string placeholder_text(ExactNumber<std::size_t> number)
{
    std::array<char, number_capacity_bytes> digits{};
    std::snprintf(digits.data(), digits.size(), "%zu", number.value);
    return digits.data();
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
    const std::vector<std::string> pieces = message_pieces(format);
    FilledMessage message = program_text(pieces.front());
    for (std::size_t next = 1; next < pieces.size(); ++next) {
        if (next - 1 < values.size())
            for (const TextPiece& piece : values[next - 1].pieces)
                append_piece(message, piece.origin, piece.bytes);
        append_piece(message, TextOrigin::program, pieces[next]);
    }
    return message;
}
