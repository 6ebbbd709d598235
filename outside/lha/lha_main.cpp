// lha: the LZH archiver in the two forms that tesk runs,
//   lha x -n2 ARCHIVE NAME   extract the member NAME into the current directory
//   lha -n2 ARCHIVE          list the members' names, one a line
// --help and --version, alone, answer on standard output. Status 0 on success;
// 2, with nothing written and nothing said, for a member larger than its cap
// (lzh/member_caps.hpp), which the caller reports; any other failure gives one
// line on standard error and status 1.
#include <cstdio>
#include <string_view>
#include "messages/lha_messages.hpp"
#include "outside/lha/archive_listing.hpp"
#include "outside/lha/lha_arch.hpp"
#include "outside/lha/member_extraction.hpp"
#include "platform/standard_descriptors.hpp"
#include "platform/standard_requests.hpp"
#include "platform/terminal_encoding.hpp"

int main(int argc, char** argv)
{
    open_closed_standard_descriptors();
    // The messages name the system's reasons in the locale's words.
    decide_terminal_encoding();
    catch_lha_signals();
    if (answer_standard_request(argc, argv, "lha", lha_message::help_synopsis))
        return 0;
    // -n2 asks for no progress display; this lha never shows any.
    if (argc == 5 && std::string_view(argv[1]) == "x" && std::string_view(argv[2]) == "-n2")
        switch (extract_member(argv[3], argv[4])) {
        case Extraction::written: return 0;
        case Extraction::over_cap: return 2;
        case Extraction::failed: return 1;
        }
    if (argc == 3 && std::string_view(argv[1]) == "-n2")
        return list_members(argv[2]) ? 0 : 1;
    std::fputs(lha_message::usage, stderr);
    return 1;
}
