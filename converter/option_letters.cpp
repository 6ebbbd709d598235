/*
 * Merges the letters of the option text into run_settings. The table is walked in its own order
 * and each of its letters is looked up in the text, so neither the order typed nor a repeated
 * letter matters. Without a mode letter the table's first row is merged in as well.
 */
#include "converter/option_letters.hpp"

#include "converter/run_settings.hpp"
#include "text/bounded_text.hpp"

namespace {

// The letters that choose a mode; without any of them the run views, as i does.
constexpr std::string_view mode_letters = "imc";
constexpr OptionLetter default_mode = option_letter_table[0];

// Each setting moves one way only, outputs on and text settings off: with "im" the marks stay out,
// as m cannot bring back what i cleared.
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
    // With "r" alone, this turns the viewer on and leaves the voiced marks out, beside the blanks
    // kept.
    if (!mode_given)
        apply_letter(default_mode);
}

std::string option_letter_help()
{
    std::string help;
    for (const OptionLetter& option : option_letter_table)
        help.append("  -").append(1, option.letter).append("  ").append(option.summary).append("\n");
    return help;
}
