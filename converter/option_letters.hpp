// The option letters of the last option argument, looked at after all arguments.
#pragma once
#include <array>
#include <string>
#include <string_view>

// What a letter does, and its line in tesk --help.
struct OptionLetter {
    char letter;
    bool sets_view_output;
    bool sets_lod_output;
    bool clears_voiced_marks;
    bool clears_trimming;
    std::string_view summary;
};

// j only shapes the output name (with c); every other character is ignored.
inline constexpr std::array option_letter_table{
    //           letter view   lod    voiced trim
    OptionLetter{'i', true, false, true, false, "show the text in the viewer, half-width voiced marks left out (default)"},
    OptionLetter{'m', true, false, false, false, "show the text in the viewer, half-width voiced marks written"},
    OptionLetter{'c', false, true, false, false, "write NAME.LOD in the current directory (with i or m, show it too)"},
    OptionLetter{'j', false, false, false, false, "with c, write NAME.LOD beside the document instead"},
    OptionLetter{'d', false, false, true, false, "leave the half-width voiced marks out"},
    OptionLetter{'r', false, false, false, true, "keep the blanks at the end of each line"},
};

// True when letter (lower case) stands anywhere in options, in either case.
bool has_option_letter(std::string_view options, char letter);
// Sets view_output, lod_output, write_voiced_marks and trim_trailing_blanks from
// run_settings.option_letters; without any of i, m and c the run views, as i does.
void apply_option_letters();
// One line for each letter of the table, "  -x  summary", for tesk --help.
std::string option_letter_help();
