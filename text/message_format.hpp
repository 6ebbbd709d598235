// Messages with placeholders, typed by them. The message generator writes each
// message that holds %s, %d or %zu as a MessageFormat whose kinds follow its
// placeholders in order, and the only ways to fill one take exactly those
// values: a call that passes a value too many or too few, or a number for a
// text, does not build, whatever the table says.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// %s: bytes from outside (a name, the system's reason) or ASCII; %d: an int;
// %zu: a std::size_t.
enum class Placeholder { text, number, size };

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
    using type = std::string_view;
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
// it has placeholders. Every message is taken apart here.
std::vector<std::string> message_pieces(std::string_view format);

// The format with each placeholder replaced by the next of values, byte for
// byte, and "%%" by '%'. Every message is filled here, for the files and the
// console alike.
std::string splice_placeholders(std::string_view format, std::span<const std::string> values);

// The bytes a placeholder's value stands for.
inline std::string placeholder_text(std::string_view value)
{
    return std::string(value);
}
std::string placeholder_text(ExactNumber<int> number);
std::string placeholder_text(ExactNumber<std::size_t> number);

// The message filled with values, byte for byte: for the text files, where a
// name keeps its bytes.
template <Placeholder... kinds>
std::string splice_message(MessageFormat<kinds...> format, PlaceholderValueType<kinds>... values)
{
    const std::array<std::string, sizeof...(kinds)> texts{placeholder_text(values)...};
    return splice_placeholders(format.text, texts);
}
