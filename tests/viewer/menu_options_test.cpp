// mbatwin's command line and the answer it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/mbatwin/menu_options.hpp"

namespace {

struct OptionsCase {
    std::vector<std::string> words;  // after argument 0
    bool accepted;
    std::string title;
    std::string answer_form;
    std::string list_file;
};

TEST(MenuOptions, SwitchesAndTheListFile)
{
    const OptionsCase cases[] = {
        // The converter's three menu commands, as the word splitter gives them.
        {{"-N4", "-o$0", "-T\x82n\x82`", "OASDIR.TXT"}, true, "\x82n\x82`", "$0", "OASDIR.TXT"},
        {{"-o$0", "-Ttitle", "MOBPILOT.DAT"}, true, "title", "$0", "MOBPILOT.DAT"},
        {{"-Tlisting", "-O$0", "OASDIR.TXT"}, true, "listing", "$0", "OASDIR.TXT"},
        // A switch's text as the next word; other switches and words ignored.
        {{"-T", "spaced title", "-o", "pick $0", "-x", "word", "list.txt"}, true, "spaced title", "pick $0", "list.txt"},
        // The last word is always the list file, even after a switch that wants text.
        {{"-T", "list.txt"}, true, "", "$0", "list.txt"},
        {{"list.txt"}, true, "", "$0", "list.txt"},
        {{}, false, "", "$0", ""},
    };
    for (const OptionsCase& c : cases) {
        std::vector<std::string> words{"mbatwin"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        MenuOptions options;
        ASSERT_EQ(read_menu_options(static_cast<int>(words.size()), argv.data(), options), c.accepted) << words.size();
        if (!c.accepted)
            continue;
        EXPECT_EQ(options.title, c.title);
        EXPECT_EQ(options.answer_form, c.answer_form);
        EXPECT_STREQ(options.list_file, c.list_file.c_str());
    }
}

TEST(MenuOptions, AnswerReplacesEveryDollarZero)
{
    EXPECT_EQ(compose_answer("$0", "  3 \x8e\x4f\x94\xd4"), "  3 \x8e\x4f\x94\xd4\n");
    EXPECT_EQ(compose_answer("[$0] and $0", "OA0001.BIN"), "[OA0001.BIN] and OA0001.BIN\n");
    EXPECT_EQ(compose_answer("$1 $ $$0", "x"), "$1 $ $x\n");
    EXPECT_EQ(compose_answer("", "x"), "\n");
    // A line holding "$0" itself is not read again.
    EXPECT_EQ(compose_answer("$0", "a$0b"), "a$0b\n");
}

}  // namespace
