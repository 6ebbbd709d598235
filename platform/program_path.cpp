#include "platform/program_path.hpp"

#include <array>
#include <cstdlib>
#include <memory>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/limits.hpp"
#include "text/bounded_text.hpp"

namespace {

using PathBuffer = std::array<char, name_capacity_bytes>;

constexpr std::string_view helper_from_program_dir = TESK_HELPER_FROM_BIN;

bool is_runnable_file(const char* path)
{
    struct stat status {};
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, X_OK) == 0;
}

// Puts directory/name into path_out when that is a runnable file. Only absolute
// directories count: an empty or relative entry would mean the current directory.
bool try_directory(std::string_view directory, std::string_view name, std::span<char> path_out)
{
    if (directory.empty() || directory.front() != '/')
        return false;
    if (!copy_text(path_out, directory) || (directory.back() != '/' && !append_text(path_out, "/")) ||
        !append_text(path_out, name))
        return false;
    return is_runnable_file(path_out.data());
}

// Tries each directory of a ':'-separated list, in order.
bool try_directory_list(std::string_view list, std::string_view name, std::span<char> path_out)
{
    while (true) {
        const std::size_t colon = list.find(':');
        if (try_directory(list.substr(0, colon), name, path_out))
            return true;
        if (colon == std::string_view::npos)
            return false;
        list.remove_prefix(colon + 1);
    }
}

// The running program's directory, without a trailing '/'.
bool program_directory(PathBuffer& directory)
{
    if (!running_program_path(directory))
        return false;
    const std::string_view path = text_of(directory);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return false;
    directory[slash == 0 ? 1 : slash] = '\0';
    return true;
}

// TESK_EXEC_PATH puts directories in front of the helper directory; it never
// replaces it, or a directory without lha would hand the archive to another
// archiver further along PATH.
bool try_exec_path(std::string_view name, std::span<char> path_out)
{
    const char* exec_path = std::getenv("TESK_EXEC_PATH");
    return exec_path != nullptr && try_directory_list(exec_path, name, path_out);
}

bool try_helper_directory(std::string_view name, std::span<char> path_out)
{
    PathBuffer helper_directory{};
    return program_directory(helper_directory) && append_text(helper_directory, "/") &&
           append_text(helper_directory, helper_from_program_dir) &&
           try_directory(text_of(helper_directory), name, path_out);
}

bool try_program_directory(std::string_view name, std::span<char> path_out)
{
    PathBuffer directory{};
    return program_directory(directory) && try_directory(text_of(directory), name, path_out);
}

bool try_search_path(std::string_view name, std::span<char> path_out)
{
    const char* search_path = std::getenv("PATH");
    return search_path != nullptr && try_directory_list(search_path, name, path_out);
}

}  // namespace

bool running_program_path(std::span<char> path_out)
{
    if (path_out.empty())
        return false;
    path_out[0] = '\0';
    // The kernel's link names the executable itself, whatever argv[0] said.
    const ssize_t length = readlink("/proc/self/exe", path_out.data(), path_out.size());
    if (length > 0 && static_cast<std::size_t>(length) < path_out.size()) {
        path_out[static_cast<std::size_t>(length)] = '\0';
        return true;
    }
    path_out[0] = '\0';
    if (length > 0)
        return false;
    // No /proc (a chroot, a bare sandbox): the file the system was asked to
    // run, which a shell found along PATH already, its links resolved as the
    // kernel's link has them. The directory has not changed since the start.
    const auto executed = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (executed == nullptr)
        return false;
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(executed, nullptr), &std::free);
    if (resolved == nullptr || !copy_text(path_out, resolved.get())) {
        path_out[0] = '\0';
        return false;
    }
    return true;
}

bool find_program(std::string_view name, std::span<char> path_out)
{
    if (path_out.empty())
        return false;
    path_out[0] = '\0';
    if (name.empty())
        return false;
    if (name.find('/') != std::string_view::npos)
        return copy_text(path_out, name);
    return try_exec_path(name, path_out) || try_helper_directory(name, path_out) ||
           try_program_directory(name, path_out) || try_search_path(name, path_out);
}
