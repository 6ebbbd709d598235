#include "export/output_naming.hpp"

#include "text/file_extension.hpp"

namespace {

constexpr std::string_view text_extension = ".txt";

// The first of the candidates that is not taken yet, taken.
std::string take_first_free(TakenNames& taken, std::string_view first, std::string_view stem, std::string_view tail)
{
    std::string name(first);
    for (unsigned number = 2; !taken.insert(name).second; ++number)
        name = std::string(stem) + "~" + std::to_string(number) + std::string(tail);
    return name;
}

}  // namespace

std::string take_text_name(TakenNames& taken, std::string_view source_name)
{
    std::string cut(source_name);
    cut_extension(cut.data());
    cut.resize(std::char_traits<char>::length(cut.c_str()));
    const std::string short_name = cut + std::string(text_extension);
    if (taken.insert(short_name).second)
        return short_name;
    return take_first_free(taken, std::string(source_name) + std::string(text_extension), source_name, text_extension);
}

std::string take_folder_name(TakenNames& taken, std::string_view source_name)
{
    return take_first_free(taken, source_name, source_name, "");
}
