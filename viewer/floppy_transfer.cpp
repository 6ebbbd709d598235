#include "viewer/floppy_transfer.hpp"

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "messages/teskv_messages.hpp"
#include "platform/document_directory.hpp"
#include "platform/limits.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_drawing.hpp"
#include "viewer/text_lines.hpp"

namespace {

struct DriveKey {
    KeyCode code;
    const char* drive;
};

// The drive keys count only without a modifier; h: is Alt with a capital G.
constexpr std::array<DriveKey, 8> drive_table{{
    {letter_key('A'), "a:"},
    {letter_key('B'), "b:"},
    {letter_key('C'), "c:"},
    {letter_key('D'), "d:"},
    {letter_key('E'), "e:"},
    {letter_key('F'), "f:"},
    {letter_key('G'), "g:"},
    {letter_key('G') | key_alt | key_shift, "h:"},
}};

// Without a drive, its two columns on the command line stay blank.
constexpr const char* no_drive_shown = "  ";

using DocumentName = std::array<char, name_capacity_bytes>;
// A stored line is at most a piece, so every last line fits whole.
static_assert(piece_capacity_bytes < name_capacity_bytes);

// The text's real last line, so the whole text is loaded first (empty when no
// line is stored).
DocumentName document_name()
{
    load_whole_text();
    const std::string_view line = text_line(line_count() - 1);
    DocumentName name{};
    line.copy(name.data(), name.size() - 1);
    return name;
}

// The drive a key chooses; none for any other key.
std::optional<const char*> drive_of(KeyCode key)
{
    for (const DriveKey& entry : drive_table)
        if (entry.code == key)
            return entry.drive;
    return std::nullopt;
}

void wait_for_any_key()
{
    flush_keys();
    read_key();
}

}  // namespace

void run_floppy_transfer()
{
    const DocumentName name = document_name();
    release_screen();
    clear_screen();
    put_text(teskv_message::drive_question);
    put_text(teskv_message::mob_command_opening);
    put_shown_text(name.data());
    put_text(" ");
    flush_keys();
    const std::optional<const char*> drive = drive_of(read_key());
    put_text(drive.value_or(no_drive_shown));
    put_text(" \n\r");
    if (drive) {
        const std::array<std::string_view, 4> arguments{"mob.exe", "-r", name.data(), *drive};
        // mob runs where the document lies, so that its bare name names it.
        run_child(arguments, std::getenv(document_directory_variable));
    } else {
        put_text(teskv_message::drive_error);
    }
    put_text(teskv_message::hit_any_key);
    wait_for_any_key();
    take_screen();
}
