/*
 * Takes a name as present when its own status can be read.
 */
#include "platform/directory_entry.hpp"
#include <sys/stat.h>

bool entry_exists(const char* name, int at_directory)
{
    struct stat status {};
    return fstatat(at_directory, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}
