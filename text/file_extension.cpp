#include "text/file_extension.hpp"

#include <algorithm>

std::string_view without_extension(std::string_view own_name)
{
    // The dots a name begins with are part of the name.
    const std::size_t after_leading_dots = std::min(own_name.find_first_not_of('.'), own_name.size());
    const std::size_t dot = own_name.rfind('.');
    return dot == std::string_view::npos || dot < after_leading_dots ? own_name : own_name.substr(0, dot);
}

void cut_extension(char* own_name)
{
    own_name[without_extension(own_name).size()] = '\0';
}
