// Carrying out a command line: split, redirect, look up, start.
#include "platform/command_line.hpp"
#include <array>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include "messages/platform_messages.hpp"
#include "platform/child_process.hpp"
#include "platform/console_text.hpp"
#include "platform/limits.hpp"
#include "platform/owned_handles.hpp"
#include "platform/program_path.hpp"
#include "platform/text_mode.hpp"
#include "platform/word_splitter.hpp"
#include "text/bounded_text.hpp"

namespace {

struct RefusalText {
    SplitOutcome outcome;
    std::string_view message;
};

constexpr RefusalText refusal_texts[] = {
    {SplitOutcome::illegal_escape, platform_message::illegal_escape},
    {SplitOutcome::unmatched_quote, platform_message::unmatched_quote},
    {SplitOutcome::too_many_words, platform_message::too_many_words},
    {SplitOutcome::too_long, platform_message::command_line_too_long},
    {SplitOutcome::missing_output_file, platform_message::missing_output_file},
};

// An outcome with no row in the table prints nothing.
void report_refusal(SplitOutcome outcome)
{
    for (const RefusalText& refusal : refusal_texts)
        if (refusal.outcome == outcome)
            put_console_bytes(ConsoleStream::error, refusal.message);
}

// As the command interpreter did, the file exists, empty, before the program is
// sought. Whatever stood at the name (a link above all) is removed, never followed,
// and the file is made anew, so that the output can land in no other file.
int create_output_file(const char* name)
{
    struct stat status {};
    // lstat looks at a link itself, so the link is removed and its target kept. A directory is
    // left alone, and the open below then fails on it.
    if (lstat(name, &status) == 0 && !S_ISDIR(status.st_mode))
        unlink(name);
    // O_EXCL refuses a name that has been filled again since the unlink. The child gets its
    // standard output as a dup2 copy, so O_CLOEXEC can close this descriptor in it.
    return open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int refuse_output_file(std::string_view name)
{
    put_console_format(ConsoleStream::error, platform_message::output_file_refused_format, name);
    return -1;
}

}  // namespace

int run_command_line(std::string_view line, const char* directory)
{
    CommandWords words;
    if (SplitOutcome outcome = split_command_line(line, words); outcome != SplitOutcome::split) {
        report_refusal(outcome);
        return -1;
    }
    // A line without words ends here with no message and before an output file is made;
    // run_command_words reads words[0] and needs at least one.
    if (words.word_count == 0)
        return -1;
    std::array<char, name_capacity_bytes> output_name{};
    if (words.output_redirected) {
        // This process opens the output file, while directory applies to the child alone, so a
        // relative name is joined to it here: "/tmp/a" and "out.txt" give "/tmp/a/out.txt".
        const bool in_directory = directory != nullptr && !words.output_file.starts_with('/');
        if (in_directory && !(copy_text(output_name, directory) && append_text(output_name, "/")))
            return refuse_output_file(words.output_file);
        if (!(in_directory ? append_text(output_name, words.output_file) : copy_text(output_name, words.output_file)))
            return refuse_output_file(words.output_file);
    }
    std::span<const std::string_view> arguments(words.words.data(), words.word_count);
    return run_command_words(arguments, words.output_redirected ? output_name.data() : nullptr, directory);
}

// A relative output_file is taken from this process's current directory, not from directory;
// run_command_line has joined the two before it calls.
int run_command_words(std::span<const std::string_view> words, const char* output_file, const char* directory)
{
    OwnedDescriptor output;
    if (output_file != nullptr) {
        output = OwnedDescriptor(create_output_file(output_file));
        if (!output)
            return refuse_output_file(output_file);
    }
    std::array<char, name_capacity_bytes> program_path{};
    // The path found serves only as a test, which gives an unknown program its own message;
    // run_program looks words[0] up again.
    if (!find_program(words[0], program_path)) {
        put_console_format(ConsoleStream::error, platform_message::program_not_found_format, words[0]);
        return -1;
    }
    // The end code passes through unchanged: exit status 3 returns 3, an ending by signal 15
    // returns 15 << 8, or 3840. output keeps the file open here until the child has been waited
    // for.
    return run_program(words, output.get(), ChildOnEnd::same_signal, directory);
}
