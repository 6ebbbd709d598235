#include "platform/directory_entry.hpp"
#include <sys/stat.h>

bool entry_exists(const char* name)
{
    struct stat status {};
    return lstat(name, &status) == 0;
}
