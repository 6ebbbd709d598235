/*
 * Builds the path in the caller's buffer, with ENAMETOOLONG preset as the reason unless getcwd
 * sets its own.
 */
#include "platform/absolute_path.hpp"
#include <cerrno>
#include <unistd.h>
#include "text/bounded_text.hpp"

bool absolute_path(std::string_view name, std::span<char> path)
{
    errno = ENAMETOOLONG;
    if (name.starts_with('/'))
        return copy_text(path, name);
    return getcwd(path.data(), path.size()) != nullptr && append_text(path, "/") && append_text(path, name);
}
