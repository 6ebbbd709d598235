// Messages with placeholders, typed by them. The message generator writes each
// message that holds %s, %d or %zu as a MessageFormat whose kinds follow its
// placeholders in order, and the only ways to fill one take exactly those
// values: a call that passes a value too many or too few, or a number for a
// text, does not build, whatever the table says.
#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// %s: bytes from outside (a name, the system's reason), ASCII, or a message of
// the program's filled already; %d: an int; %zu: a std::size_t.
enum class Placeholder { text, number, size };

// Where a text's bytes come from, which says how each place that shows them
// converts them: the program's own Shift-JIS text, or bytes from outside it (a
// name as the file system holds it, the system's reason in the locale's
// encoding), which are never converted as if they were Shift-JIS.
enum class TextOrigin : std::uint8_t { program, outside };

struct TextPiece {
    TextOrigin origin = TextOrigin::program;
    std::string bytes;
};

// A message filled with its values, each piece kept with its origin, so that a
// reason worded by the program around the system's own words reads right on
// the console and in UTF-8 alike.
struct FilledMessage {
    std::vector<TextPiece> pieces;
};

// The program's own text, and bytes from outside, as filled messages.
FilledMessage program_text(std::string_view sjis);
FilledMessage outside_text(std::string_view bytes);

// A %s's value: bytes from outside, or a filled message of the program's.
struct PlaceholderText {
    std::string_view outside;
    const FilledMessage* filled = nullptr;  // in place of outside, when set
    template <typename Text>
        requires std::convertible_to<const Text&, std::string_view>
    PlaceholderText(const Text& text) : outside(text)
    {
    }
    PlaceholderText(const FilledMessage& message) : filled(&message) {}
};

// A number for a placeholder: exactly of its type, so that a %zu turned into a
// %d (or the reverse) does not build by a silent conversion.
template <typename Number>
struct ExactNumber {
    Number value;
    constexpr ExactNumber(Number number) : value(number) {}
    template <typename Other>
    ExactNumber(Other) = delete;
};

template <Placeholder kind>
struct PlaceholderValue;
template <>
struct PlaceholderValue<Placeholder::text> {
    using type = PlaceholderText;
};
template <>
struct PlaceholderValue<Placeholder::number> {
    using type = ExactNumber<int>;
};
template <>
struct PlaceholderValue<Placeholder::size> {
    using type = ExactNumber<std::size_t>;
};
template <Placeholder kind>
using PlaceholderValueType = typename PlaceholderValue<kind>::type;

template <Placeholder... kinds>
struct MessageFormat {
    std::string_view text;  // the message's bytes, its placeholders as the table writes them
};

// The format's text around its placeholders, "%%" as '%': one piece more than
// it has placeholders, found as every message's are found.
std::vector<std::string> message_pieces(std::string_view format);

// The format with each placeholder replaced by the next of values, byte for
// byte, and "%%" by '%'. Every message is filled here, for the files and the
// console alike.
std::string splice_placeholders(std::string_view format, std::span<const std::string> values);

// The bytes a placeholder's value stands for.
std::string placeholder_text(PlaceholderText value);
std::string placeholder_text(ExactNumber<int> number);
std::string placeholder_text(ExactNumber<std::size_t> number);

// The bytes of a filled message, as they stand.
std::string bytes_of(const FilledMessage& message);
// A filled message in UTF-8: the program's text decoded as CP932, the bytes
// from outside as they stand where they are UTF-8 already, else decoded as
// CP932 too (a Shift-JIS locale's words).
std::string utf8_of(const FilledMessage& message);

// A placeholder's value as a filled message: a text's pieces, or a number's
// digits as the program's text.
FilledMessage filled_value(PlaceholderText value);
FilledMessage filled_value(ExactNumber<int> number);
FilledMessage filled_value(ExactNumber<std::size_t> number);
// The format's pieces as the program's text, each placeholder replaced by the
// next of values, "%%" by '%'.
FilledMessage fill_placeholders(std::string_view format, std::span<const FilledMessage> values);

// The message filled with values, byte for byte: for the text files, where a
// name keeps its bytes.
template <Placeholder... kinds>
std::string splice_message(MessageFormat<kinds...> format, PlaceholderValueType<kinds>... values)
{
    const std::array<std::string, sizeof...(kinds)> texts{placeholder_text(values)...};
    return splice_placeholders(format.text, texts);
}

// The message filled with values, its pieces kept with their origins: to be
// shown later, on the console or in UTF-8, or spliced into another message.
template <Placeholder... kinds>
FilledMessage fill_message(MessageFormat<kinds...> format, PlaceholderValueType<kinds>... values)
{
    const std::array<FilledMessage, sizeof...(kinds)> filled{filled_value(values)...};
    return fill_placeholders(format.text, filled);
}
