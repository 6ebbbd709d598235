/*
 * Checks how output names are given out when several sources want the same one. Each test keeps a
 * single TakenNames throughout, so every expected name depends on the calls made before it.
 */
#include "export/output_naming.hpp"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(OutputNaming, TheFirstTakesTheShortNameTheNextTheirWholeNamesNumbered)
{
    struct Taking {
        bool folder;
        std::string_view source;
        std::string_view name;
    };
    // The order of the rows matters. Folders and texts share one set of names: the last row gets
    // "GOOD.txt~2" because the first row already took "GOOD.txt" for a text.
    constexpr std::array<Taking, 9> takings{{
        {false, "GOOD.BIN", "GOOD.txt"},
        {false, "GOOD.oas", "GOOD.oas.txt"},
        {false, "GOOD.oas", "GOOD.oas~2.txt"},
        {false, "GOOD.oas", "GOOD.oas~3.txt"},
        {true, "GOOD.oas", "GOOD.oas"},
        {true, "GOOD.oas", "GOOD.oas~2"},
        {false, ".profile", ".profile.txt"},
        {false, ".profile.txt", ".profile.txt.txt"},
        {true, "GOOD.txt", "GOOD.txt~2"},
    }};
    TakenNames taken;
    for (const Taking& taking : takings)
        EXPECT_EQ(taking.folder ? take_folder_name(taken, taking.source) : take_text_name(taken, taking.source),
                  taking.name)
            << taking.source;
}

TEST(OutputNaming, ManyNamesInOneDirectoryStayTakenAndKept)
{
    // More names than the first table holds, so that it grows while the names
    // taken before stay where they were.
    TakenNames taken;
    std::vector<std::string_view> names;
    for (int number = 1; number <= 500; ++number) {
        names.push_back(take_folder_name(taken, "A"));
        // The source is a temporary string, so the view that is kept must not point into it.
        names.push_back(take_text_name(taken, "N" + std::to_string(number) + ".BIN"));
    }
    for (int number = 1; number <= 500; ++number) {
        // Each number added two names, the folder at the even index and the text after it: number
        // 3 is at 4 and 5.
        EXPECT_EQ(names[2 * (number - 1)], number == 1 ? "A" : "A~" + std::to_string(number));
        EXPECT_EQ(names[2 * (number - 1) + 1], "N" + std::to_string(number) + ".txt");
        EXPECT_EQ(take_text_name(taken, "N" + std::to_string(number) + ".oas"), "N" + std::to_string(number) + ".oas.txt");
    }
    EXPECT_EQ(take_folder_name(taken, "A"), "A~501");
}

}  // namespace
