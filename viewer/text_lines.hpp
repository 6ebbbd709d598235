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

// Opens the file and loads its first lines (a stream is read whole), so that
// it is read before anything touches the terminal. False, after one line on
// standard error that names the file and says why, when it cannot be opened or
// is a directory or a device.
bool open_text(const char* file_name);
// Loads one more step of lines. False when the text was complete already.
bool load_more_text();
// Loads until count lines are stored or the text is complete.
void load_lines(std::int64_t count);
void load_whole_text();
// True when loading stopped for want of memory: the text is cut short.
bool text_cut_short();
// The lines stored so far.
std::int64_t line_count();
// The longest line stored so far, in bytes, with one more for its end: its line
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
