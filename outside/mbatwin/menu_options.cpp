/*
 * Turns the command line into a MenuOptions, and later the answer form kept there into the final
 * text. Switches are scanned left to right, so a repeated one keeps its last text. The views taken
 * from the arguments point into them and copy nothing.
 */
#include "outside/mbatwin/menu_options.hpp"

namespace {

// The text of a switch that takes one: attached to it, or the next word.
std::string_view switch_text(int& index, int argument_count, char** arguments)
{
    const std::string_view attached = std::string_view(arguments[index]).substr(2);
    // For "-T LIST" argument_count is 3 and index is 1: 1 + 2 >= 3, so the text is empty and LIST
    // stays the list file.
    if (!attached.empty() || index + 2 >= argument_count)
        return attached;
    return arguments[++index];
}

}  // namespace

bool read_menu_options(int argument_count, char** arguments, MenuOptions& options)
{
    if (argument_count < 2)
        return false;
    const int last = argument_count - 1;
    for (int index = 1; index < last; ++index) {
        const std::string_view word = arguments[index];
        if (word.size() < 2 || word[0] != '-')
            continue;
        if (word[1] == 'T')
            options.title = switch_text(index, argument_count, arguments);
        else if (word[1] == 'o' || word[1] == 'O')
            options.answer_form = switch_text(index, argument_count, arguments);
    }
    options.list_file = arguments[last];
    return true;
}

std::string compose_answer(std::string_view answer_form, std::string_view chosen_line)
{
    std::string answer;
    for (std::size_t at = 0; at < answer_form.size();) {
        // Only answer_form is scanned, so a "$0" inside the chosen line stays as it is.
        if (answer_form.substr(at, 2) == "$0") {
            answer.append(chosen_line);
            at += 2;
        } else {
            answer.push_back(answer_form[at++]);
        }
    }
    answer.push_back('\n');
    return answer;
}
