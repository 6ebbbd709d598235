// The console's form of a message: the program's Shift-JIS converted for a
// UTF-8 terminal, bytes from outside (names, the system's words) never
// converted and their control bytes shown, through a reason's nesting alike.
#include "platform/console_text.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/terminal_encoding.hpp"

namespace {

TEST(ConsoleTextTest, ConvertsTheProgramsPiecesAloneForTheTerminal)
{
    constexpr MessageFormat<Placeholder::text, Placeholder::text> line{"%s: \x93\xc7\x81i%s\x81j\n"};  // %s: 読（%s）
    constexpr MessageFormat<Placeholder::text, Placeholder::number> reason{"\x88\xd9\x8f\xed %s %d"};  // 異常 %s %d
    // The system's words in UTF-8 (a UTF-8 locale's) beside an ESC.
    const FilledMessage filled = fill_message(reason, "\xe3\x81\x82\x1b", 2);
    struct Case {
        const char* locale;
        std::string shown;
    };
    const Case cases[] = {
        {"C.UTF-8", "A\xe3\x81\x82^[: 読（異常 \xe3\x81\x82^[ 2）\n"},
        // Any other terminal takes the program's bytes as they stand.
        {"C", "A\xe3\x81\x82^[: \x93\xc7\x81i\x88\xd9\x8f\xed \xe3\x81\x82^[ 2\x81j\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        setenv("LC_ALL", c.locale, 1);
        decide_terminal_encoding();
        EXPECT_EQ(console_format(line, "A\xe3\x81\x82\x1b", filled), c.shown);
    }
}

}  // namespace
