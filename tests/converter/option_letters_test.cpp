/*
 * Feeds option arguments to apply_option_letters and compares the four output settings that result
 * with a table of expected ones. Input and result both pass through the shared run_settings, which
 * mode_of resets, fills and reads back for each row. A second test asks has_option_letter directly
 * about j, which on its own changes none of the four settings.
 */
#include "converter/option_letters.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "converter/run_settings.hpp"
#include "text/bounded_text.hpp"

namespace {

struct Mode {
    bool view_output;
    bool lod_output;
    bool write_voiced_marks;
    bool trim_trailing_blanks;

    bool operator==(const Mode&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Mode& mode)
{
    return out << "view " << mode.view_output << " lod " << mode.lod_output << " voiced "
               << mode.write_voiced_marks << " trim " << mode.trim_trailing_blanks;
}

Mode mode_of(const char* options)
{
    // Every call works on the same object, so without the reset a setting switched by one row
    // could still stand in the next.
    run_settings = RunSettings{};
    copy_text(run_settings.option_letters, options);
    apply_option_letters();
    return {run_settings.view_output, run_settings.lod_output, run_settings.write_voiced_marks,
            run_settings.trim_trailing_blanks};
}

}  // namespace

TEST(OptionLettersTest, ModeTable)
{
    //                      view   lod    voiced trim
    const Mode view_plain{true, false, false, true};
    const Mode view_marks{true, false, true, true};
    const Mode lod_marks{false, true, true, true};
    // The rows fix how letters combine: c alone drops the view, and i or m brings it back. Marks
    // need m or c and are put out by i or d, so -imc gives both outputs without marks. Only r
    // stops the trimming.
    const std::vector<std::pair<const char*, Mode>> cases{
        {"", view_plain},
        {"-i", view_plain},
        {"-m", view_marks},
        {"-md", view_plain},
        {"-c", lod_marks},
        {"-cd", {false, true, false, true}},
        {"-ci", {true, true, false, true}},
        {"-cm", {true, true, true, true}},
        {"-cmd", {true, true, false, true}},
        {"-im", view_plain},
        {"-imc", {true, true, false, true}},
        {"-r", {true, false, false, false}},
        {"-cr", {false, true, true, false}},
        {"-j", view_plain},
        {"-x", view_plain},
        {"-", view_plain},
        {"/?", view_plain},
        {"-d", view_plain},
        {"-C", lod_marks},
        {"/c", lod_marks},
        {"-M", view_marks},
        {"xxcxx", lod_marks},
        {"-IDR", {true, false, false, false}},
    };
    for (const auto& [options, expected] : cases)
        EXPECT_EQ(mode_of(options), expected) << options;
}

TEST(OptionLettersTest, LettersCountInEitherCaseAnywhere)
{
    EXPECT_TRUE(has_option_letter("-cJ", 'j'));
    EXPECT_TRUE(has_option_letter("/xyzj", 'j'));
    EXPECT_FALSE(has_option_letter("-c", 'j'));
}
