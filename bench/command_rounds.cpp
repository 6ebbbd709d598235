/*
 * Splits a command line into argument vectors that point into argv, then forks, runs and waits for
 * one command at a time, measuring it from the parent.
 */
#include "bench/command_rounds.hpp"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

bool take_commands(int argc, char** argv, std::vector<RoundCommand>& commands)
{
    for (int at = 2; at < argc;) {
        // A word must follow the "--": for "tool 3 out --", argc is 4 and at + 2 is 4, so it is
        // refused.
        if (at + 2 >= argc || std::strcmp(argv[at + 1], "--") != 0)
            return false;
        RoundCommand command;
        command.place = argv[at];
        for (at += 2; at < argc && std::strcmp(argv[at], "+") != 0; ++at)
            command.program.push_back(argv[at]);
        if (command.program.empty())
            return false;
        command.program.push_back(nullptr);
        commands.push_back(command);
        if (at < argc)
            ++at;  // the "+"
    }
    return !commands.empty();
}

RunFigures run_once(const RoundCommand& command, const char* output)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = open("/dev/null", O_WRONLY);
        // _exit leaves the parent's copied stdio buffers unflushed, and its nonzero status makes
        // ok false.
        if (out < 0 || none < 0 || dup2(out, 1) < 0 || dup2(none, 2) < 0)
            _exit(126);
        execvp(command.program[0], command.program.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    RunFigures figures;
    // wait4 reports this child's usage alone, so an earlier run's peak cannot carry over.
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return figures;
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.peak_kib = usage.ru_maxrss;
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}
