#include "converter/option_letters.hpp"

#include <array>

#include "converter/run_settings.hpp"
#include "text/bounded_text.hpp"

namespace {

struct OptionLetter {
    char letter;
    bool sets_view_output;
    bool sets_lod_output;
    bool clears_voiced_marks;
    bool clears_trimming;
};

// j only shapes the output name (with c); every other character is ignored.
constexpr std::array option_letter_table{
    //           letter view   lod    voiced trim
    OptionLetter{'i', true, false, true, false},
    OptionLetter{'m', true, false, false, false},
    OptionLetter{'c', false, true, false, false},
    OptionLetter{'d', false, false, true, false},
    OptionLetter{'r', false, false, false, true},
};

// The letters that choose a mode; without any of them the run views, as i does.
constexpr std::string_view mode_letters = "imc";
constexpr OptionLetter default_mode = option_letter_table[0];

void apply_letter(const OptionLetter& option)
{
    run_settings.view_output = run_settings.view_output || option.sets_view_output;
    run_settings.lod_output = run_settings.lod_output || option.sets_lod_output;
    run_settings.write_voiced_marks = run_settings.write_voiced_marks && !option.clears_voiced_marks;
    run_settings.trim_trailing_blanks = run_settings.trim_trailing_blanks && !option.clears_trimming;
}

}  // namespace

bool has_option_letter(std::string_view options, char letter)
{
    const char upper = static_cast<char>(letter - 'a' + 'A');
    return options.find(letter) != std::string_view::npos || options.find(upper) != std::string_view::npos;
}

void apply_option_letters()
{
    const std::string_view options = text_of(run_settings.option_letters);
    bool mode_given = false;
    for (const OptionLetter& option : option_letter_table) {
        if (!has_option_letter(options, option.letter))
            continue;
        apply_letter(option);
        mode_given = mode_given || mode_letters.find(option.letter) != std::string_view::npos;
    }
    if (!mode_given)
        apply_letter(default_mode);
}
