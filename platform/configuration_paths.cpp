/*
 * Builds two candidate paths, one from the environment and one from the running program's own
 * place. Both are put together piece by piece in the caller's buffer, and the first piece that
 * fails ends the work with false. Neither looks whether a file lies there.
 */
#include "platform/configuration_paths.hpp"

#include <array>
#include <cstdlib>

#include "platform/limits.hpp"
#include "platform/program_path.hpp"
#include "text/bounded_text.hpp"

namespace {

// directory/relative into path_out.
bool join_path(std::string_view directory, std::string_view relative, std::span<char> path_out)
{
    return copy_text(path_out, directory) && append_text(path_out, "/") && append_text(path_out, relative);
}

std::string_view absolute_variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

// The path without its last part ("/usr/bin" gives "/usr", "/bin" gives "").
std::string_view parent_of(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

}  // namespace

bool user_configuration_path(std::string_view relative, std::span<char> path_out)
{
    if (path_out.empty())
        return false;
    // Ended here already, so that a return before anything is copied leaves an empty text.
    path_out[0] = '\0';
    const std::string_view config_home = absolute_variable("XDG_CONFIG_HOME");
    if (!config_home.empty())
        return join_path(config_home, relative, path_out);
    const std::string_view home = absolute_variable("HOME");
    if (home.empty())
        return false;
    return join_path(home, ".config", path_out) && append_text(path_out, "/") && append_text(path_out, relative);
}

bool installed_configuration_path(std::string_view relative, std::span<char> path_out)
{
    std::array<char, name_capacity_bytes> program{};
    if (path_out.empty() || !running_program_path(program))
        return false;
    // The inner call drops the program's name, the outer one its directory: /bin/tesk gives an
    // empty prefix, and so /etc/relative.
    std::string_view prefix = parent_of(parent_of(text_of(program)));
    // In an empty prefix rfind gives npos, and npos + 1 wraps to 0, so substr stays in range.
    if (prefix.substr(prefix.rfind('/') + 1) == "usr")
        prefix = parent_of(prefix);
    return copy_text(path_out, prefix) && append_text(path_out, "/etc/") && append_text(path_out, relative);
}
