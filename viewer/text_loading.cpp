#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <new>
#include <utility>
#include <vector>

#include "messages/teskv_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/input_file.hpp"
#include "platform/system_reason.hpp"
#include "platform/text_memory.hpp"
#include "text/sjis_characters.hpp"
#include "text/tab_stops.hpp"
#include "viewer/screen_access.hpp"
#include "viewer/text_lines.hpp"

// The text's bytes stay as the file holds them, in one buffer of the program's
// own: a regular file is read into it a step at a time as loading goes on, a
// stream whole at once. What has been read stays, whatever another program
// does to the file then; a file cut shorter ends where the reading ended. An
// index keeps where every 64th line starts; a line between is found from there
// by the same rules that cut the text into lines while it is loaded. The rules, as text mode reads a file:
// every CR is dropped and the text ends at a byte 0x1A; a line ends at a line
// feed; a longer line is cut into pieces. CRs at a line's start and end are
// passed over where they stand; a line with a CR between its other bytes has
// them moved together in place, behind CRs that are passed over too.

namespace {

// The first screen needs no more than this many bytes of the text to be looked
// at; loading goes on in steps of the second size.
constexpr std::size_t first_step_bytes = 64 * 1024;
constexpr std::size_t step_bytes = 4 * 1024 * 1024;
// A regular file is read into a buffer of its size when opened (at most the
// bound), rounded up to whole blocks of this many bytes with room left, where
// its end is found; a stream's buffer is the bound, taken from the system
// untouched, so that it costs only what the text holds and is never copied.
// When that much cannot be had, the buffer starts at one block; a buffer that
// is full doubles, up to the bound.
constexpr std::size_t read_block_bytes = 1024 * 1024;
// Where a text line whose line feed has not been read yet ends, for its pieces
// counted so far: far beyond them, as they are all whole.
constexpr std::size_t open_line_end = SIZE_MAX;
// Where every 64th line starts is kept.
constexpr int checkpoint_shift = 6;
constexpr std::int64_t checkpoint_mask = (std::int64_t{1} << checkpoint_shift) - 1;
constexpr char text_end_mark = 0x1A;  // the DOS end-of-file byte

// A line that starts at `start` in the text, and the end of the shown bytes of
// the text line it is a piece of.
struct LinePlace {
    std::size_t start = 0;
    std::size_t line_end = 0;
};

struct StoredText {
    InputFile file;        // open while there is more to read
    bool reading = false;  // the file's end (or an end mark) has not been reached
    TextMemory buffer;
    std::size_t size = 0;     // the bytes read; the text may end before, at an end mark
    std::size_t end = 0;      // the end of the text as far as it is known
    std::size_t checked = 0;  // the bytes before it hold no end mark
    std::size_t loaded = 0;   // where the next text line starts
    bool complete = true;
    bool cut_short = false;
    // The text line at loaded whose line feed has not been read yet: its first
    // shown byte, the first index and the place of its pieces counted so far
    // (only whole ones, over bytes without a CR), how far a line feed and a CR
    // have been looked for in it.
    bool line_open = false;
    std::size_t open_start = 0;
    std::int64_t open_first_index = 0;
    std::size_t open_piece = 0;
    std::size_t searched_for_return = 0;
    // Where the last line feed among the bytes read stands (when there is one).
    bool line_feeds_read = false;
    std::size_t last_line_feed = 0;
    bool open_return_seen = false;
    bool index_full = false;  // no memory was left for the index
    std::vector<LinePlace> checkpoints;  // line k << checkpoint_shift
    std::int64_t count = 0;
    std::int64_t longest = 0;
    // The line found last: lines asked for in order cost one step each.
    std::int64_t found_index = -1;
    LinePlace found_place;
};

StoredText text;

// One line on standard error: the name, then the system's reason (in the
// locale's own words) or ours for a device.
void report_cannot_open(const char* file_name, InputOpening opening, int error)
{
    put_console_format(ConsoleStream::error, teskv_message::unopened_file_format, file_name);
    if (opening == InputOpening::device)
        put_console_text(ConsoleStream::error, teskv_message::device_refused);
    else
        put_console_bytes(ConsoleStream::error, system_reason(opening == InputOpening::directory ? EISDIR : error));
    put_console_bytes(ConsoleStream::error, "\n");
}

// The file is read no further: the text ends where the bytes read end, or at
// an end mark found before.
void stop_reading()
{
    close_input_file(text.file);
    text.reading = false;
}

// Makes the full buffer larger, up to the bound. False when it is at the bound
// or no more memory can be had.
bool grow_buffer()
{
    const std::size_t larger = std::min(std::max(2 * text.buffer.capacity, read_block_bytes), text_bound_bytes);
    return larger > text.buffer.capacity && reserve_text_memory(text.buffer, larger);
}

// Reads until wanted bytes have been read, the file has ended, or a stream has
// no more bytes at hand: only the first read may wait for a writer, when
// first_may_wait. A read error counts as the file's end; at the bound, or
// without memory for more, the text is cut short there. Whether any byte was
// read.
bool read_up_to(std::size_t wanted, bool first_may_wait)
{
    const std::size_t before = text.size;
    bool may_wait = first_may_wait;
    while (text.reading && text.size < wanted && (std::exchange(may_wait, false) || input_waiting(text.file))) {
        if (text.size == text.buffer.capacity && !grow_buffer()) {
            text.cut_short = true;
            stop_reading();
            break;
        }
        const std::size_t room = std::min(text.buffer.capacity, wanted) - text.size;
        const std::ptrdiff_t got = read_input_file(text.file, {text.buffer.bytes + text.size, room});
        if (got <= 0) {
            stop_reading();
            break;
        }
        const std::size_t start = text.size;
        text.size += static_cast<std::size_t>(got);
        text.end = text.size;
        if (const void* found = memrchr(text.buffer.bytes + start, '\n', text.size - start)) {
            text.line_feeds_read = true;
            text.last_line_feed = static_cast<std::size_t>(static_cast<const char*>(found) - text.buffer.bytes);
        }
    }
    return text.size > before || !text.reading;
}

// Starts reading the file: the buffer is reserved for the size a regular file
// has now, or the bound for a stream; when that much cannot be had, for one
// block (and the buffer grows as it is read, as far as the memory goes).
void start_reading()
{
    text.reading = true;
    const std::size_t wanted =
        text.file.regular ? std::min((text.file.size / read_block_bytes + 1) * read_block_bytes, text_bound_bytes) : text_bound_bytes;
    if (!reserve_text_memory(text.buffer, wanted))
        reserve_text_memory(text.buffer, read_block_bytes);
}

// Moves the end of the text to the first end mark before up_to, if any.
void check_for_end_mark(std::size_t up_to)
{
    up_to = std::min(up_to, text.end);
    if (up_to <= text.checked)
        return;
    const void* mark = std::memchr(text.buffer.bytes + text.checked, text_end_mark, up_to - text.checked);
    text.checked = up_to;
    if (mark != nullptr) {
        text.end = text.checked = static_cast<std::size_t>(static_cast<const char*>(mark) - text.buffer.bytes);
        stop_reading();
    }
}

// Where the text line starting at start ends: at its line feed, or the text's end.
// Where the first CR, line feed or tab from from on stands, before to; to
// when none.
std::size_t first_return_line_feed_or_tab(std::size_t from, std::size_t to)
{
    const char* bytes = text.buffer.bytes;
#if defined(__SSE2__)
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    for (; from + 16 <= to; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(chunk, line_feed), _mm_cmpeq_epi8(chunk, carriage_return));
        const int found = _mm_movemask_epi8(_mm_or_si128(ends, _mm_cmpeq_epi8(chunk, tab)));
        if (found != 0)
            return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
#endif
    for (; from < to; ++from)
        if (bytes[from] == '\n' || bytes[from] == '\r' || bytes[from] == '\t')
            return from;
    return to;
}

std::size_t line_feed_at(std::size_t start)
{
    const void* found = std::memchr(text.buffer.bytes + start, '\n', text.end - start);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text.buffer.bytes) : text.end;
}

std::size_t past_returns(std::size_t at, std::size_t limit)
{
    while (at < limit && text.buffer.bytes[at] == '\r')
        ++at;
    return at;
}

// The end of the shown bytes of a text line from start to its line feed.
std::size_t shown_end(std::size_t start, std::size_t line_feed)
{
    while (line_feed > start && text.buffer.bytes[line_feed - 1] == '\r')
        --line_feed;
    return line_feed;
}

// Moves the bytes of a line that are no CR together at its end; the CRs go
// before them. The new start of the line.
std::size_t gather_line(std::size_t start, std::size_t end)
{
    std::size_t to = end;
    for (std::size_t from = end; from > start; --from)
        if (text.buffer.bytes[from - 1] != '\r')
            text.buffer.bytes[--to] = text.buffer.bytes[from - 1];
    std::fill(text.buffer.bytes + start, text.buffer.bytes + to, '\r');
    return to;
}

// The length of the line that starts at place: the rest of its text line when
// that fits a piece with its line feed, else a piece, which ends one byte
// early rather than part a character.
std::size_t line_length(const LinePlace& place)
{
    const std::string_view rest(text.buffer.bytes + place.start, place.line_end - place.start);
    if (rest.size() < piece_capacity_bytes)
        return rest.size();
    std::size_t at = 0;
    while (at + 1 < piece_capacity_bytes)
        at = sjis_step(rest, at, SjisTrail::valid_only);
    const bool parts_a_character = at + 1 == piece_capacity_bytes && sjis_step(rest, at, SjisTrail::valid_only) == at + 2;
    return parts_a_character ? at : piece_capacity_bytes;
}

// A text line: the place of its first line, and where its line feed stands
// (the text's end when it has none).
struct TextLine {
    LinePlace place;
    std::size_t line_feed = 0;
    bool tabs = true;  // it may hold a tab
};

// The text line that starts at start (past its leading CRs), its inner CRs
// gathered. A text line that reaches past the bytes checked for an end mark is
// checked first.
TextLine text_line_at(std::size_t start)
{
    start = past_returns(start, text.end);
    // Mostly the line's first CR, line feed or tab ends it: its line feed, or
    // the CR of a CR line feed. One look at its bytes then finds both, and
    // that it holds no tab.
    const std::size_t first = first_return_line_feed_or_tab(start, text.end);
    if (first + 1 < text.checked) {
        if (text.buffer.bytes[first] == '\n')
            return {{start, first}, first, false};
        if (text.buffer.bytes[first] == '\r' && text.buffer.bytes[first + 1] == '\n')
            return {{start, first}, first + 1, false};
    }
    std::size_t line_feed = line_feed_at(start);
    if (line_feed >= text.checked) {
        check_for_end_mark(line_feed + 1);
        line_feed = std::min(line_feed, text.end);
    }
    const std::size_t line_end = shown_end(start, line_feed);
    if (std::memchr(text.buffer.bytes + start, '\r', line_end - start) != nullptr)
        start = gather_line(start, line_end);
    return {{start, line_end}, line_feed};
}

// The line after the one at place: the rest of its text line after a piece,
// else the next text line.
LinePlace next_line(const LinePlace& place)
{
    if (place.line_end - place.start >= piece_capacity_bytes)
        return {place.start + line_length(place), place.line_end};
    return text_line_at(line_feed_at(place.line_end) + 1).place;
}

// Counts the line at place, of length bytes (tabs_possible unless its text
// line is known to hold none). False when no memory is left for
// the index.
bool count_line(const LinePlace& place, std::size_t length, bool tabs_possible)
{
    if ((text.count & checkpoint_mask) == 0) {
        try {
            text.checkpoints.push_back(place);
        } catch (const std::bad_alloc&) {
            text.index_full = true;
            return false;
        }
    }
    ++text.count;
    // A line with tabs counts the columns they spread it to.
    const std::string_view line(text.buffer.bytes + place.start, length);
    const std::size_t columns = tabs_possible && holds_tab(line) ? spread_width(line) : length;
    text.longest = std::max(text.longest, static_cast<std::int64_t>(columns) + 1);
    return true;
}

// Takes back the lines counted from index on.
void uncount_lines(std::int64_t index)
{
    text.count = index;
    text.checkpoints.resize(static_cast<std::size_t>((index + checkpoint_mask) >> checkpoint_shift));
    text.found_index = -1;
}

// Counts the whole pieces of the text line at start that the bytes read hold,
// its line feed not among them: each a piece with a byte of the line behind
// it, over bytes without a CR (a CR between a line's bytes moves them once the
// line is complete). So a line without line feeds is shown as it comes.
void count_open_pieces(std::size_t start)
{
    if (!text.line_open) {
        const std::size_t first = past_returns(start, text.size);
        if (first == text.size)
            return;
        text.line_open = true;
        text.open_start = text.open_piece = text.searched_for_return = first;
        text.open_first_index = text.count;
        text.open_return_seen = false;
    }
    if (!text.open_return_seen && text.searched_for_return < text.size) {
        const void* found = std::memchr(text.buffer.bytes + text.searched_for_return, '\r', text.size - text.searched_for_return);
        text.open_return_seen = found != nullptr;
        text.searched_for_return = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - text.buffer.bytes) : text.size;
    }
    while (text.searched_for_return - text.open_piece > piece_capacity_bytes) {
        const LinePlace place{text.open_piece, open_line_end};
        const std::size_t length = line_length(place);
        if (!count_line(place, length, true))
            return;
        text.open_piece += length;
    }
}

// The pieces of the open line counted so far now know where the line ends;
// false when its CRs moved its bytes, and they were taken back.
bool close_open_line(const LinePlace& line)
{
    text.line_open = false;
    text.found_index = -1;
    if (line.start != text.open_start) {
        uncount_lines(text.open_first_index);
        return false;
    }
    for (std::size_t k = static_cast<std::size_t>((text.open_first_index + checkpoint_mask) >> checkpoint_shift);
         k < text.checkpoints.size(); ++k)
        text.checkpoints[k].line_end = line.line_end;
    return true;
}

// Counts the lines of the text line that starts at start. A text line of
// exactly a piece goes on with an empty line that holds its line feed; an
// empty rest without a line feed, at the text's end, is no line. False when
// its line feed has not been read yet (its whole pieces are counted), or when
// no memory is left for the index.
bool load_text_line(std::size_t start)
{
    if (text.reading && (text.line_feeds_read == 0 || start > text.last_line_feed)) {
        count_open_pieces(start);
        return false;
    }
    const TextLine line = text_line_at(start);
    LinePlace place = line.place;
    if (text.line_open && close_open_line(place))
        place.start = text.open_piece;
    const std::size_t line_feed = line.line_feed;
    for (;;) {
        const std::size_t rest = place.line_end - place.start;
        if (rest == 0 && line_feed == text.end)
            break;
        const std::size_t length = rest < piece_capacity_bytes ? rest : line_length(place);
        if (!count_line(place, length, line.tabs))
            return false;
        if (rest < piece_capacity_bytes)
            break;
        place.start += length;
    }
    text.loaded = line_feed + 1;
    return true;
}

// Reads up to step_end what is at hand (the first read waiting, when
// first_read_may_wait) and loads the text lines it completes,
// and the whole pieces of the last one. Whether any byte was read.
bool load_step(std::size_t step_end, bool first_read_may_wait = false)
{
    const bool read = read_up_to(step_end, first_read_may_wait);
    check_for_end_mark(text.size);
    while (text.loaded < text.end && load_text_line(text.loaded)) {
    }
    if (text.index_full) {
        // Without memory for the index the text ends before the line that
        // found none.
        if (text.line_open)
            uncount_lines(text.open_first_index);
        text.line_open = false;
        text.cut_short = true;
        text.end = text.loaded;
        stop_reading();
    }
    text.complete = !text.reading && text.loaded >= text.end;
    return read;
}

}  // namespace

bool open_text(const char* file_name)
{
    free_text();
    const InputOpening opening = open_input_file(text.file, file_name);
    if (opening != InputOpening::opened) {
        report_cannot_open(file_name, opening, errno);
        return false;
    }
    start_reading();
    text.complete = false;
    load_step(first_step_bytes);
    return true;
}

bool open_standard_input_text()
{
    free_text();
    if (open_standard_input(text.file) != InputOpening::opened)
        return false;
    start_reading();
    text.complete = false;
    load_step(first_step_bytes);
    return true;
}

// A stream is waited for, but any key comes first: it ends the wait, and
// while a key waits a stream is not read on (a producer that never ends would
// keep End or a search going).
bool load_more_text()
{
    if (text.complete)
        return false;
    if (!text.file.regular) {
        if (key_waiting())
            return false;
        if (!input_waiting(text.file) && wait_for_key_or_input(text.file.descriptor))
            return false;
    }
    load_step(text.size + step_bytes, true);
    return true;
}

void load_lines(std::int64_t count)
{
    while (text.count < count && !text.complete && load_step(text.size + step_bytes)) {
    }
}

void load_whole_text()
{
    while (load_more_text()) {
    }
}

bool read_ahead_more()
{
    return !text.complete && text.size < read_ahead_bytes && load_more_text();
}

TextProgress text_progress()
{
    return {text.complete, text.file.regular, text.size, text.file.size};
}

bool text_cut_short()
{
    return text.cut_short;
}

std::int64_t line_count()
{
    return text.count;
}

std::int64_t longest_line()
{
    return text.longest;
}

std::string_view text_line(std::int64_t index)
{
    if (index < 0 || index >= text.count)
        return {};
    std::int64_t at = index & ~checkpoint_mask;
    LinePlace place = text.checkpoints[static_cast<std::size_t>(index >> checkpoint_shift)];
    if (text.found_index >= at && text.found_index <= index) {
        at = text.found_index;
        place = text.found_place;
    }
    for (; at < index; ++at)
        place = next_line(place);
    text.found_index = index;
    text.found_place = place;
    return {text.buffer.bytes + place.start, line_length(place)};
}

std::string_view stored_bytes(std::int64_t first, std::int64_t end)
{
    const char* start = text_line(first).data();
    const std::string_view last = text_line(end - 1);
    return {start, static_cast<std::size_t>(last.data() + last.size() - start)};
}

void free_text()
{
    close_input_file(text.file);
    release_text_memory(text.buffer);
    text = StoredText{};
}
