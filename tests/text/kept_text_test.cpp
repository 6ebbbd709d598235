/*
 * Keeps some 20000 texts, each joined from pieces, and compares them only after the last one is
 * kept, so a text that moved or was overwritten by later ones is found.
 */
#include "text/kept_text.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(KeepText, EveryTextStaysWholeWhereItWasKeptWithANulAfterIt)
{
    // Enough texts to fill many blocks, and one larger than any block.
    KeptText kept;
    std::vector<std::string> wanted;
    std::vector<std::string_view> views;
    for (int number = 0; number < 20000; ++number) {
        const std::string name = "D" + std::to_string(number);
        const std::string tail(static_cast<std::size_t>(number % 37), 'x');
        wanted.push_back("dir/" + name + tail);
        // name and tail die with this pass of the loop, so the view must refer to a copy; the
        // empty piece adds nothing.
        views.push_back(keep_text(kept, {"dir/", name, "", tail}));
        if (number == 7000) {
            wanted.emplace_back(100000, 'L');
            views.push_back(keep_text(kept, {wanted.back()}));
        }
    }
    // No pieces at all still give a text: empty, with its NUL.
    views.push_back(keep_text(kept, {}));
    wanted.emplace_back();
    ASSERT_EQ(views.size(), wanted.size());
    for (std::size_t at = 0; at < views.size(); ++at) {
        ASSERT_EQ(views[at], wanted[at]) << at;
        ASSERT_EQ(views[at].data()[views[at].size()], '\0') << at;
    }
}

}  // namespace
