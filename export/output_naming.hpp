// The names of the text files and folders in one output directory. Two inputs
// that would give one name never take it both: in the order the inputs come,
// the first takes NAME.txt (its source name, extension cut, and ".txt"), the
// next its whole source name and ".txt" (NAME.oas.txt), the next after it
// NAME.oas~2.txt, then ~3 and so on. A folder (for a directory, for an archive's
// members) takes the source's name, then NAME~2, NAME~3 and so on.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "text/kept_text.hpp"

// The names already taken in one output directory: each kept once, and found
// by its hash in a table of open addressing (a power of two of places, at most
// half of them used; a place without data is free).
struct TakenNames {
    KeptText names;
    std::vector<std::string_view> places;
    std::size_t count = 0;
    std::string candidate;  // a numbered name being tried, its room kept from one to the next
};

// Makes room for more names to be taken without the table growing meanwhile.
void make_room_for_names(TakenNames& taken, std::size_t more);
// Takes the text file name for the source file name (its bytes kept); the name
// stays good as long as taken.
std::string_view take_text_name(TakenNames& taken, std::string_view source_name);
// Takes the folder name for the source directory's or archive's name.
std::string_view take_folder_name(TakenNames& taken, std::string_view source_name);
