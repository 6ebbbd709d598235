// The option letters of the last option argument, looked at after all arguments.
#pragma once
#include <string_view>

// True when letter (lower case) stands anywhere in options, in either case.
bool has_option_letter(std::string_view options, char letter);
// Sets view_output, lod_output, write_voiced_marks and trim_trailing_blanks from
// run_settings.option_letters; without any of i, m and c the run views, as i does.
void apply_option_letters();
