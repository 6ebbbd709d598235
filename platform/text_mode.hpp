// Files as the programs see them: documents in binary mode, text files in text
// mode (a line feed written becomes CR LF; reading drops every CR and ends at 0x1A).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

// Documents are read and text files written through buffers of this many
// bytes, so that a large document costs few system calls.
inline constexpr std::size_t stream_buffer_bytes = 64 * 1024;
using StreamBuffer = std::array<char, stream_buffer_bytes>;

struct BinaryInput {
    std::FILE* file = nullptr;
    StreamBuffer buffer;
    int read_error = 0;  // the system's error number of the read that failed; 0 while none has
};

struct TextInput {
    std::FILE* file = nullptr;
    bool end_seen = false;  // set by the read that meets the end, 0x1A or an error
};

struct TextOutput {
    std::FILE* file = nullptr;
    StreamBuffer buffer;
};

// Opens a file for binary reading, without waiting for a FIFO's writer. Only a
// regular file, a FIFO or a pipe can be opened; a directory or a device cannot.
bool open_binary_input(BinaryInput& input, const char* name);
// Reads up to buffer.size() bytes; fewer only at the end of the file or on an error.
std::size_t read_bytes(BinaryInput& input, std::span<std::uint8_t> buffer);
// Passes over count bytes: seeks where the file allows it, else reads them. False
// when the input cannot be moved on; a seek past the end leaves the next read empty.
bool skip_bytes(BinaryInput& input, std::uint64_t count);
// The system's error number of a read that failed; 0 when every read succeeded.
int read_error_of(const BinaryInput& input);
// The system's reason for an error number, in English whatever the locale, so
// that it fits an English message in any console encoding.
std::string_view error_reason(int error);
void close_binary_input(BinaryInput& input);
// True when name (links followed) is the very file that input reads, so that
// creating it for writing would empty the document before it is read.
bool names_file_of(const BinaryInput& input, const char* name);

// Opens a file for text reading, as open_binary_input opens one.
bool open_text_input(TextInput& input, const char* name);
// Reads one line as fgets does on a text stream: bytes up to and including a line
// feed, or buffer.size() - 1 bytes, or up to the end; a zero byte follows them.
// False when not a single byte could be read.
bool read_text_line(TextInput& input, std::span<char> buffer);
bool text_input_ended(const TextInput& input);
void close_text_input(TextInput& input);

// Creates or empties a file for text writing.
bool create_text_output(TextOutput& output, const char* name);
// Takes over a descriptor open for writing as a text output; on failure the
// descriptor is closed.
bool attach_text_output(TextOutput& output, int descriptor);
// Writes text, each line feed as CR LF.
void write_text(TextOutput& output, std::string_view text);
// Closes the file; false when any write to it or the close failed (a full disk).
bool close_text_output(TextOutput& output);

// Deletes a file by name; failures are the caller's to ignore or report.
bool delete_file(const char* name);
