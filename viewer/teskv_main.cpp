// teskv: a full-screen viewer for one Shift-JIS text file.
#include "console/console_screen.hpp"
#include "platform/console_text.hpp"
#include "viewer/view_text.hpp"

int main(int argc, char** argv)
{
    start_console();
    const int status = view_text(argc, argv);
    close_console();
    return status;
}
