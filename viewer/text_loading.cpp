#include <algorithm>
#include <cerrno>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "messages/teskv_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/input_file.hpp"
#include "text/sjis_characters.hpp"
#include "text/visible_name.hpp"
#include "viewer/text_lines.hpp"

namespace {

// The file is read in blocks of this many bytes.
constexpr std::size_t read_block_bytes = 1024 * 1024;
// The lines are stored in chunks of this many bytes; a piece never crosses two.
constexpr std::size_t store_chunk_bytes = 1024 * 1024;
// Where every 64th line starts is kept; a line between is found from there.
constexpr int checkpoint_shift = 6;
constexpr std::int64_t checkpoint_mask = (std::int64_t{1} << checkpoint_shift) - 1;
// Ends every stored piece: no piece holds a line feed.
constexpr char piece_end = '\n';
constexpr char text_end_mark = 0x1A;  // the DOS end-of-file byte
// A piece is cut once this many bytes of its line are there, for the byte after
// the cut tells whether the cut would part a character.
constexpr std::size_t piece_look_ahead = piece_capacity_bytes + 1;
// The room a piece needs in a chunk: the bytes waiting to be cut and its end.
constexpr std::size_t piece_room = piece_look_ahead + 1;

struct LinePlace {
    std::size_t chunk = 0;
    std::size_t offset = 0;
};

struct StoredText {
    InputFile file;
    bool complete = true;
    bool cut_short = false;
    std::vector<std::unique_ptr<char[]>> chunks;
    std::vector<std::size_t> chunk_ends;  // the bytes used of each chunk
    std::vector<std::int64_t> chunk_first_lines;  // the index of each chunk's first line
    std::vector<LinePlace> checkpoints;   // where line k << checkpoint_shift starts
    std::int64_t count = 0;
    std::int64_t longest = 0;
    std::size_t piece_start = 0;  // in the last chunk, the piece being built
    // The line found last: lines asked for in order cost one step each.
    std::int64_t found_index = -1;
    LinePlace found_place;
};

StoredText text;
std::array<char, read_block_bytes> read_block;

char* last_chunk()
{
    return text.chunks.back().get();
}

std::size_t& last_chunk_end()
{
    return text.chunk_ends.back();
}

std::size_t piece_length()
{
    return last_chunk_end() - text.piece_start;
}

// A new chunk for the piece being built, which takes its bytes along. False
// when no memory is left.
bool start_chunk()
{
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[store_chunk_bytes]);
    if (!chunk)
        return false;
    try {
        text.chunks.reserve(text.chunks.size() + 1);
        text.chunk_ends.reserve(text.chunk_ends.size() + 1);
        text.chunk_first_lines.reserve(text.chunk_first_lines.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::size_t carried = 0;
    if (!text.chunks.empty()) {
        carried = piece_length();
        std::memcpy(chunk.get(), last_chunk() + text.piece_start, carried);
        last_chunk_end() = text.piece_start;
    }
    text.chunks.push_back(std::move(chunk));
    text.chunk_ends.push_back(carried);
    // The piece carried along is not counted yet: it is the chunk's first line.
    text.chunk_first_lines.push_back(text.count);
    text.piece_start = 0;
    return true;
}

bool make_room_for_piece()
{
    if (!text.chunks.empty() && store_chunk_bytes - text.piece_start >= piece_room)
        return true;
    return start_chunk();
}

// Counts the piece at piece_start, of length bytes and its end: the next one
// starts behind it. False when no memory is left.
bool count_piece(std::size_t length)
{
    if ((text.count & checkpoint_mask) == 0) {
        try {
            text.checkpoints.push_back({text.chunks.size() - 1, text.piece_start});
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    ++text.count;
    text.longest = std::max(text.longest, static_cast<std::int64_t>(length) + 1);
    text.piece_start += length + 1;
    return true;
}

// Ends the piece being built where its bytes end.
bool end_piece()
{
    const std::size_t length = piece_length();
    last_chunk()[last_chunk_end()++] = piece_end;
    return count_piece(length) && make_room_for_piece();
}

// Where a piece of a longer line ends: after piece_capacity_bytes bytes, or one
// byte before when the last of them is a character's first byte.
std::size_t piece_cut(std::string_view piece)
{
    std::size_t at = 0;
    while (at + 1 < piece_capacity_bytes)
        at = sjis_step(piece, at, SjisTrail::valid_only);
    const bool parts_a_character =
        at + 1 == piece_capacity_bytes && sjis_step(piece, at, SjisTrail::valid_only) == at + 2;
    return parts_a_character ? at : piece_capacity_bytes;
}

// Ends the piece being built where piece_cut says; its rest starts the next one.
bool cut_piece()
{
    char* piece = last_chunk() + text.piece_start;
    const std::size_t cut = piece_cut({piece, piece_length()});
    const std::size_t rest = piece_length() - cut;
    std::memmove(piece + cut + 1, piece + cut, rest);
    piece[cut] = piece_end;
    if (!count_piece(cut))
        return false;
    last_chunk_end() = text.piece_start + rest;
    return make_room_for_piece();
}

// Adds bytes of a line (no CR, no line feed) to the piece being built.
bool append_run(const char* from, const char* to)
{
    while (from < to) {
        const std::size_t take = std::min(static_cast<std::size_t>(to - from), piece_look_ahead - piece_length());
        std::memcpy(last_chunk() + last_chunk_end(), from, take);
        last_chunk_end() += take;
        from += take;
        if (piece_length() == piece_look_ahead && !cut_piece())
            return false;
    }
    return true;
}

// Adds bytes of a line, every CR dropped.
bool append_dropping_returns(const char* from, const char* to)
{
    while (const void* found = std::memchr(from, '\r', static_cast<std::size_t>(to - from))) {
        const char* cr = static_cast<const char*>(found);
        if (!append_run(from, cr))
            return false;
        from = cr + 1;
    }
    return append_run(from, to);
}

// Cuts what is left of a line that has ended into pieces.
bool cut_line_end()
{
    while (piece_length() >= piece_capacity_bytes)
        if (!cut_piece())
            return false;
    return true;
}

void stop_reading()
{
    close_input_file(text.file);
    text.complete = true;
}

// A final line without a line feed is stored too.
void end_text()
{
    if (!cut_line_end() || (piece_length() > 0 && !end_piece()))
        text.cut_short = true;
    stop_reading();
}

// Stores the lines of one block read. False when the text ends in it (at an
// end mark) or no memory is left (text.cut_short).
bool store_block(const char* from, const char* to)
{
    const void* mark = std::memchr(from, text_end_mark, static_cast<std::size_t>(to - from));
    if (mark != nullptr)
        to = static_cast<const char*>(mark);
    while (from < to) {
        const void* found = std::memchr(from, '\n', static_cast<std::size_t>(to - from));
        const char* line_end = found != nullptr ? static_cast<const char*>(found) : to;
        if (!append_dropping_returns(from, line_end) || (found != nullptr && !(cut_line_end() && end_piece()))) {
            text.cut_short = true;
            return false;
        }
        if (found == nullptr)
            break;
        from = line_end + 1;
    }
    return mark == nullptr;
}

// One line: the name, then the system's reason (in the locale's own words) or ours.
void report_cannot_open(const char* file_name, InputOpening opening, int error)
{
    put_console_format(ConsoleStream::error, teskv_message::unopened_file_format, visible_name(file_name));
    if (opening == InputOpening::device)
        put_console_text(ConsoleStream::error, teskv_message::device_refused);
    else
        put_console_bytes(ConsoleStream::error, system_reason(opening == InputOpening::directory ? EISDIR : error));
    put_console_bytes(ConsoleStream::error, "\n");
}

// Where the line after the one at place starts.
LinePlace next_line_place(LinePlace place)
{
    const char* chunk = text.chunks[place.chunk].get();
    const std::size_t end = text.chunk_ends[place.chunk];
    const void* found = std::memchr(chunk + place.offset, piece_end, end - place.offset);
    place.offset = static_cast<std::size_t>(static_cast<const char*>(found) + 1 - chunk);
    if (place.offset == end && place.chunk + 1 < text.chunks.size())
        place = {place.chunk + 1, 0};
    return place;
}

// Where line index (within range) starts.
LinePlace place_of_line(std::int64_t index)
{
    std::int64_t at = index & ~checkpoint_mask;
    LinePlace place = text.checkpoints[static_cast<std::size_t>(index >> checkpoint_shift)];
    if (text.found_index >= at && text.found_index <= index) {
        at = text.found_index;
        place = text.found_place;
    }
    for (; at < index; ++at)
        place = next_line_place(place);
    text.found_index = index;
    text.found_place = place;
    return place;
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
    text.complete = false;
    // A stream is read whole now: later it could keep the viewer waiting.
    if (text.file.regular)
        load_more_text();
    else
        load_whole_text();
    return true;
}

bool load_more_text()
{
    if (text.complete)
        return false;
    if (text.chunks.empty() && !start_chunk()) {
        text.cut_short = true;
        stop_reading();
        return true;
    }
    // A read error counts as the end of the file.
    const std::ptrdiff_t got = read_input_file(text.file, read_block);
    if (got <= 0)
        end_text();
    else if (!store_block(read_block.data(), read_block.data() + got) && !text.cut_short)
        end_text();
    if (text.cut_short)
        stop_reading();
    return true;
}

void load_lines(std::int64_t count)
{
    while (text.count < count && load_more_text()) {
    }
}

void load_whole_text()
{
    while (load_more_text()) {
    }
}

bool text_complete()
{
    return text.complete;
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
    const LinePlace place = place_of_line(index);
    const char* start = text.chunks[place.chunk].get() + place.offset;
    const void* end = std::memchr(start, piece_end, text.chunk_ends[place.chunk] - place.offset);
    return {start, static_cast<std::size_t>(static_cast<const char*>(end) - start)};
}

StoredLines stored_lines_of(std::int64_t index)
{
    const std::size_t chunk = place_of_line(index).chunk;
    const bool last = chunk + 1 == text.chunks.size();
    // In the last chunk the piece being built is not a line yet.
    const std::size_t end = last ? text.piece_start : text.chunk_ends[chunk];
    return {text.chunk_first_lines[chunk], last ? text.count : text.chunk_first_lines[chunk + 1],
            {text.chunks[chunk].get(), end}};
}

void free_text()
{
    close_input_file(text.file);
    text = StoredText{};
}
