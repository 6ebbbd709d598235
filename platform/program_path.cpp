#include "platform/program_path.hpp"

#include <unistd.h>

bool running_program_path(std::span<char> path_out)
{
    if (path_out.empty())
        return false;
    path_out[0] = '\0';
    // The kernel's link names the executable itself, whatever argv[0] said.
    const ssize_t length = readlink("/proc/self/exe", path_out.data(), path_out.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path_out.size()) {
        path_out[0] = '\0';
        return false;
    }
    path_out[static_cast<std::size_t>(length)] = '\0';
    return true;
}
