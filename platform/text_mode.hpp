// Files as the programs see them: documents in binary mode, text files in text
// mode (a line feed written becomes CR LF; reading drops every CR and ends at 0x1A).
// Each open file has exactly one owner, a handle that closes the file when it
// goes: handles are moved, never copied, and an empty handle owns no file.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string_view>

#include "platform/owned_handles.hpp"
#include "text/message_format.hpp"

// Documents are read and text files written through buffers of this many
// bytes, so that a large document costs few system calls. A buffer is never
// cleared: only bytes written to it are read from it.
inline constexpr std::size_t stream_buffer_bytes = 64 * 1024;
using StreamBuffer = std::array<char, stream_buffer_bytes>;

// A buffer let go is kept for the next stream the process opens (a few at most),
// so that a run over many documents takes its buffers' memory once.
struct StreamBufferReturn {
    void operator()(StreamBuffer* buffer) const noexcept;
};
using OwnedStreamBuffer = std::unique_ptr<StreamBuffer, StreamBufferReturn>;

struct StreamCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedStream = std::unique_ptr<std::FILE, StreamCloser>;

// A document whose bytes are handed out by a source as they are decoded (an
// archive member), read as a file is. pull gives up to bytes bytes into into:
// their count, 0 at the end, -1 with errno set when the source fails. The
// source's state outlives the input.
struct PulledSource {
    void* state = nullptr;
    std::ptrdiff_t (*pull)(void* state, char* into, std::size_t bytes) = nullptr;
};

// A document open for binary reading, from a file's descriptor or a pulled
// source, through a buffer of its own: the first read fills it, and the first
// bytes are looked at there, at no cost of their own.
struct BinaryInput {
    OwnedStreamBuffer buffer;  // empty when nothing is open
    OwnedDescriptor file;      // empty for a pulled source
    PulledSource pulled;
    bool regular = false;      // a regular file: its first bytes can be looked at
    std::uint64_t bytes = 0;   // a regular file's size when it was opened
    std::size_t taken = 0;     // bytes of the buffer handed out
    std::size_t filled = 0;    // bytes in the buffer
    bool ended = false;        // the end was met, or a read failed
    int read_error = 0;  // the system's error number of the read that failed; 0 while none has
};

struct TextInput {
    OwnedStream file;
    bool end_seen = false;  // set by the read that meets the end, 0x1A or an error
};

// How far a text file's blocks are reserved ahead of its writes.
struct BlockReservation {
    std::uint64_t written = 0;      // bytes handed to the file
    std::uint64_t reserved_to = 0;  // blocks reserved up to this many bytes handed over
    bool asked = false;             // a reservation was asked for: blocks may stand past the end
    bool refused = false;           // none is asked for any more
};

// How the text reaches the file: the program's Shift-JIS as it stands or in its
// UTF-8 form (decoded as CP932, 〓 for a code without a character), each line
// feed as CR LF or as it stands.
enum class TextEncoding : std::uint8_t { shift_jis, utf8 };
struct TextForm {
    TextEncoding encoding = TextEncoding::shift_jis;
    bool cr_lf = true;
    bool count_geta_marks = false;  // the Shift-JIS form counts its 〓 only when asked: it costs a pass
};

// A text file open for writing through a buffer of its own. Whatever is still
// buffered is written when the handle goes or is replaced.
struct TextOutput {
    OwnedDescriptor file;
    OwnedStreamBuffer buffer;
    std::size_t buffered = 0;  // bytes waiting in the buffer
    bool failed = false;       // a write went wrong: the file is not whole
    BlockReservation reservation;
    TextForm form;
    OwnedStreamBuffer line_side;  // the UTF-8 form's line room, its Shift-JIS before it is decoded
    std::uint64_t geta_marks = 0;             // 〓 written (UTF-8 form: codes without a character among them)

    TextOutput() = default;
    TextOutput(TextOutput&& other) noexcept;
    TextOutput& operator=(TextOutput&& other) noexcept;
    ~TextOutput();
};

// Opens a file for binary reading as open_input_file opens every input; an
// empty handle when it cannot be opened (a directory or a device included).
BinaryInput open_binary_input(const char* name);
bool is_open(const BinaryInput& input);
BinaryInput open_pulled_input(PulledSource source);
// Reads up to buffer.size() bytes; fewer only at the end of the file or on an error.
std::size_t read_bytes(BinaryInput& input, std::span<std::uint8_t> buffer);
// The next bytes bytes of the input where they stand in its buffer, taken as
// read_bytes takes them, when the buffer holds them whole (it is filled first
// when it holds nothing); nullptr, with nothing taken, when it does not, and
// read_bytes is to copy them. They stay there until the input is read again.
const std::uint8_t* take_bytes_in_place(BinaryInput& input, std::size_t bytes);
// Gives up to buffer.size() (at most stream_buffer_bytes) of the file's first
// bytes without moving on, for a regular file not read from yet; their count, 0
// for a pipe or a pulled source, whose bytes are read only once.
std::size_t peek_first_bytes(BinaryInput& input, std::span<std::uint8_t> buffer);
// The system's error number of a read that failed; 0 when every read succeeded.
int read_error_of(const BinaryInput& input);
// True when name (links followed) is the very file that input reads, so that
// creating it for writing would empty the document before it is read.
bool names_file_of(const BinaryInput& input, const char* name);

// Opens a file for text reading, as open_binary_input opens one.
TextInput open_text_input(const char* name);
bool is_open(const TextInput& input);
// Reads one line as fgets does on a text stream: bytes up to and including a line
// feed, or buffer.size() - 1 bytes, or up to the end; a zero byte follows them.
// False when not a single byte could be read.
bool read_text_line(TextInput& input, std::span<char> buffer);

// Creates or empties a file for text writing; an empty handle when it cannot.
TextOutput create_text_output(const char* name);
// Takes over a descriptor open for writing as a text output; an empty handle
// for a descriptor below 0.
TextOutput attach_text_output(int descriptor, TextForm form = {});
bool is_open(const TextOutput& output);
// Writes text, each line feed as CR LF.
void write_text(TextOutput& output, std::string_view text);
// Writes a name from outside (a file's, a member's), which holds no line feed:
// in the UTF-8 form as it stands when it is UTF-8 already, else decoded as CP932.
void write_name(TextOutput& output, std::string_view name);
// Writes the program's message with name in place of its placeholder: the
// message as write_text writes it, the name as write_name does.
void write_name_message(TextOutput& output, MessageFormat<Placeholder::text> format, std::string_view name);
// Bytes handed to the file so far, those still buffered included.
std::uint64_t bytes_written(const TextOutput& output);
// The most line_room hands out.
inline constexpr std::size_t line_room_max_bytes = 4096;
// The file's line end: CR LF, or a line feed alone.
inline std::string_view line_end_of(const TextOutput& output)
{
    return output.form.cr_lf ? std::string_view("\r\n") : std::string_view("\n");
}
// Writes out what is buffered (its blocks reserved ahead on the way), leaving
// the buffer empty.
void write_out_buffer(TextOutput& output);
// Free space of at least bytes in the buffer (bytes at most its size), made by
// writing out what is buffered when they do not fit. Inline, as the room of
// every line is asked for here.
inline char* buffer_space(TextOutput& output, std::size_t bytes)
{
    if (output.buffer->size() - output.buffered < bytes)
        write_out_buffer(output);
    return output.buffer->data() + output.buffered;
}
// Room for a line of up to bytes bytes (at most line_room_max_bytes), right in
// the output's buffer: a line is written there and then taken by end_line_in_room.
std::span<char> line_room(TextOutput& output, std::size_t bytes);
// Takes the first length bytes of the room, which hold no line feed, as a line
// of the file and ends it with CR LF.
void end_line_in_room(TextOutput& output, std::size_t length);
// Room for a line already in the output's form (as the UTF-8 form written
// straight from the cells is), of up to bytes bytes (at most
// line_room_max_bytes), right in the output's buffer: a line is written there
// and then taken by end_formed_line_in_room.
inline std::span<char> formed_line_room(TextOutput& output, std::size_t bytes)
{
    const std::size_t room = std::min(bytes, line_room_max_bytes);
    return {buffer_space(output, room + line_end_of(output).size()), room};
}
// Takes the first length bytes of that room, which hold no line feed and
// geta_marks 〓, as a line of the file, and ends it.
inline void end_formed_line_in_room(TextOutput& output, std::size_t length, std::uint64_t geta_marks)
{
    // A line end of one byte or two: its first and its last byte are all of it.
    // They are stored last, as stores of bytes could be to anything.
    const std::string_view line_end = line_end_of(output);
    char* const end = output.buffer->data() + output.buffered + length;
    output.buffered += length + line_end.size();
    output.geta_marks += geta_marks;
    end[0] = line_end.front();
    end[line_end.size() - 1] = line_end.back();
}
// Writes a line that holds no line feed, and CR LF.
void write_line(TextOutput& output, std::string_view line);
// Writes what is buffered and gives back the blocks reserved ahead, the file
// left open; false when any write to it failed (a full disk).
bool finish_text_output(TextOutput& output);
// Finishes the file and closes it; false when any write to it or the close
// failed. The handle is empty afterwards.
bool close_text_output(TextOutput& output);
