// The viewer's loaded text, its lines as text mode reads the file (every CR
// dropped, the text ending at a byte 0x1A). A line longer than a piece comes in
// consecutive pieces, and a piece counts as a line everywhere. Loading goes a
// step at a time, so that the first screen can be shown before a large file
// has been looked at whole; whatever needs the whole text loads the rest first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The most bytes of a piece, its line feed included: a longer line goes on in
// the next piece. A piece never ends between the two bytes of a character.
inline constexpr std::size_t piece_capacity_bytes = 253;

// The most bytes of a text kept: reading stops there, and the text is shown as
// far as it was read, with the notice of a text that could not be read to its
// end (as when the memory runs out before).
inline constexpr std::size_t text_bound_bytes = std::size_t{1} << 30;  // 1 GiB
// While no key is pressed, the text is read on up to this many bytes; End, a
// search and whatever needs more of it read on from there.
inline constexpr std::size_t read_ahead_bytes = 32 * 1024 * 1024;

// Opens the file and loads its first lines, what is at hand of them, so that
// it is read before anything touches the terminal. False, after one line on
// standard error that names the file and says why, when it cannot be opened or
// is a directory or a device.
bool open_text(const char* file_name);
// The same with standard input, when it is a pipe, a FIFO, a socket or a
// regular file; false, and nothing said, when it is none of them.
bool open_standard_input_text();
// Loads one more step of lines: a stream is waited for, unless a key is
// typed meanwhile. False when the text was complete already, or a key came.
bool load_more_text();
// Loads until count lines are stored, the text is complete, or a stream has
// nothing more at hand (never waits for it).
void load_lines(std::int64_t count);
// Loads the whole text, unless a key is typed while a stream is read.
void load_whole_text();
// Loads one more step while less than read_ahead_bytes has been read (what the
// viewer does while no key is pressed). False when it did nothing.
bool read_ahead_more();

struct TextProgress {
    bool complete = false;      // the whole text has been read (or reading stopped)
    bool regular = false;       // a regular file, whose size is known
    std::size_t bytes_read = 0;
    std::size_t file_size = 0;  // a regular file's size when it was opened
};
TextProgress text_progress();
// True when loading stopped for want of memory: the text is cut short.
bool text_cut_short();
// The lines stored so far.
std::int64_t line_count();
// The longest line stored so far, in bytes (in columns for a line with tabs,
// which spread to the next multiple of 8), with one more for its end: its line
// feed, or where a piece goes on in the next.
std::int64_t longest_line();
// The bytes of line index (0 for the first) as they are shown, without a line
// feed; an empty text for an index out of range.
std::string_view text_line(std::int64_t index);
// The bytes the store keeps for lines first to end - 1 (first < end, both
// within range), from the first one's first shown byte to the last one's
// last: the lines in order, text lines parted by their line feed and CRs, the
// pieces of a longer line one after the other without a break.
std::string_view stored_bytes(std::int64_t first, std::int64_t end);
// Frees the loaded text and closes the file.
void free_text();
