#include "tests/archive/process_runner.hpp"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<char*> pointers_to(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child: a session of its own (no controlling terminal, whoever runs the
// tests), the directory, the three standard streams, then the program.
[[noreturn]] void start_child(const fs::path& program, std::vector<std::string>& words,
                              std::vector<std::string>& environment, const fs::path& directory,
                              const fs::path& output, const fs::path& error)
{
    setsid();
    int input = open("/dev/null", O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || out < 0 || err < 0 || chdir(directory.c_str()) != 0)
        _exit(127);
    dup2(input, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv = pointers_to(words);
    std::vector<char*> envp = pointers_to(environment);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

}  // namespace

ProcessResult run_process(const fs::path& program, const std::vector<std::string>& arguments,
                          const fs::path& directory, const std::vector<std::string>& environment)
{
    const fs::path capture = fs::temp_directory_path() / ("tesk-capture-" + std::to_string(getpid()));
    fs::create_directories(capture);
    const fs::path output = capture / "stdout";
    const fs::path error = capture / "stderr";
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = environment;
    ProcessResult result;
    pid_t child = fork();
    if (child == 0)
        start_child(program, words, env, directory, output, error);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.standard_output = read_file(output);
    result.standard_error = read_file(error);
    fs::remove_all(capture);
    return result;
}

fs::path copy_without_helpers(const fs::path& program, const fs::path& directory)
{
    const fs::path copy = directory / "bin" / program.filename();
    fs::create_directories(copy.parent_path());
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all);
    return copy;
}

std::vector<std::string> directory_names(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
