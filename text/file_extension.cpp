#include "text/file_extension.hpp"

#include <cstring>

void cut_extension(char* name)
{
    char* dot = std::strrchr(name, '.');
    if (dot != nullptr)
        *dot = '\0';
}
