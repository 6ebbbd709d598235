// mbatwin's command line and its answer.
#pragma once
#include <string>
#include <string_view>

struct MenuOptions {
    std::string_view title;               // -T
    std::string_view answer_form = "$0";  // -o or -O: "$0" stands for the chosen line
    const char* list_file = nullptr;      // the last argument
};

// Reads the switches (-T, -o and -O take their text attached, or as the next
// word; every other switch is accepted and ignored) and the list file. False
// when no list file is named.
bool read_menu_options(int argument_count, char** arguments, MenuOptions& options);
// The answer form with every "$0" replaced by the chosen line, and a line feed.
std::string compose_answer(std::string_view answer_form, std::string_view chosen_line);
