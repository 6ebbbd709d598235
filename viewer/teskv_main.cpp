// teskv: a full-screen viewer for one Shift-JIS text file.
#include "console/console_screen.hpp"
#include "messages/teskv_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/standard_descriptors.hpp"
#include "platform/standard_requests.hpp"
#include "viewer/view_text.hpp"

int main(int argc, char** argv)
{
    open_closed_standard_descriptors();
    start_console();
    // Answered before the terminal is touched, so they work in a pipe.
    switch (standard_request(argc, argv)) {
    case StandardRequest::help:
        put_console_text(ConsoleStream::output, teskv_message::help_synopsis);
        return 0;
    case StandardRequest::version:
        put_version("teskv");
        return 0;
    case StandardRequest::none:
        break;
    }
    const int status = view_text(argc, argv);
    close_console();
    return status;
}
