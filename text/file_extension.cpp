#include "text/file_extension.hpp"

#include <cstring>

void cut_extension(char* own_name)
{
    // The dots a name begins with are part of the name.
    char* const after_leading_dots = own_name + std::strspn(own_name, ".");
    char* const dot = std::strrchr(after_leading_dots, '.');
    if (dot != nullptr)
        *dot = '\0';
}
