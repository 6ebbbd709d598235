#include "platform/text_mode.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "messages/platform_messages.hpp"

namespace {

constexpr int text_end_mark = 0x1A;  // the DOS end-of-file byte
std::FILE* with_buffer(std::FILE* file, StreamBuffer& buffer)
{
    if (file != nullptr)
        std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    return file;
}

// A file that can be read as a document or a text: a regular file, or a FIFO or
// pipe read as a stream. Directories and devices are refused.
bool is_readable_kind(int descriptor)
{
    struct stat status {};
    return fstat(descriptor, &status) == 0 && (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode));
}

// Opens without waiting, as a FIFO without a writer would hold open() for ever;
// once the kind is known, reads block again, so a stream is read whole and a FIFO
// without a writer reads as empty.
std::FILE* open_readable_file(const char* name)
{
    const int descriptor = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    const int flags = fcntl(descriptor, F_GETFL);
    if (!is_readable_kind(descriptor) || flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(descriptor);
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr)
        close(descriptor);
    return file;
}

}  // namespace

bool open_binary_input(BinaryInput& input, const char* name)
{
    input.read_error = 0;
    input.file = with_buffer(open_readable_file(name), input.buffer);
    return input.file != nullptr;
}

std::size_t read_bytes(BinaryInput& input, std::span<std::uint8_t> buffer)
{
    errno = 0;
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), input.file);
    if (got < buffer.size() && std::ferror(input.file) != 0 && input.read_error == 0)
        input.read_error = errno != 0 ? errno : EIO;
    return got;
}

bool skip_bytes(BinaryInput& input, std::uint64_t count)
{
    if (count <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) &&
        fseeko(input.file, static_cast<off_t>(count), SEEK_CUR) == 0)
        return true;
    // A pipe cannot seek: its bytes are read and dropped.
    std::array<std::uint8_t, 4096> dropped{};
    while (count > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, dropped.size()));
        if (read_bytes(input, std::span(dropped.data(), piece)) < piece)
            return false;
        count -= piece;
    }
    return true;
}

int read_error_of(const BinaryInput& input)
{
    return input.read_error;
}

std::string_view error_reason(int error)
{
    const char* reason = strerrordesc_np(error);
    return reason != nullptr ? reason : platform_message::unknown_error;
}

void close_binary_input(BinaryInput& input)
{
    if (input.file != nullptr)
        std::fclose(input.file);
    input.file = nullptr;
}

bool names_file_of(const BinaryInput& input, const char* name)
{
    struct stat read_file {};
    struct stat named_file {};
    return fstat(fileno(input.file), &read_file) == 0 && stat(name, &named_file) == 0 &&
           read_file.st_dev == named_file.st_dev && read_file.st_ino == named_file.st_ino;
}

bool open_text_input(TextInput& input, const char* name)
{
    input.file = open_readable_file(name);
    input.end_seen = false;
    return input.file != nullptr;
}

bool read_text_line(TextInput& input, std::span<char> buffer)
{
    if (buffer.empty())
        return false;
    std::size_t taken = 0;
    while (!input.end_seen && taken + 1 < buffer.size()) {
        const int byte = std::getc(input.file);
        if (byte == EOF || byte == text_end_mark) {
            input.end_seen = true;
            break;
        }
        if (byte == '\r')
            continue;
        buffer[taken++] = static_cast<char>(byte);
        if (byte == '\n')
            break;
    }
    buffer[taken] = '\0';
    return taken > 0;
}

bool text_input_ended(const TextInput& input)
{
    return input.end_seen;
}

void close_text_input(TextInput& input)
{
    if (input.file != nullptr)
        std::fclose(input.file);
    input.file = nullptr;
}

bool create_text_output(TextOutput& output, const char* name)
{
    output.file = with_buffer(std::fopen(name, "wb"), output.buffer);
    return output.file != nullptr;
}

bool attach_text_output(TextOutput& output, int descriptor)
{
    if (descriptor < 0)
        return false;
    output.file = with_buffer(fdopen(descriptor, "wb"), output.buffer);
    if (output.file == nullptr)
        close(descriptor);
    return output.file != nullptr;
}

void write_text(TextOutput& output, std::string_view text)
{
    // The converter writes a line at a time: no stdio lock taken per piece.
    std::size_t start = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', start)) {
        if (at > start)
            fwrite_unlocked(text.data() + start, 1, at - start, output.file);
        fwrite_unlocked("\r\n", 1, 2, output.file);
        start = at + 1;
    }
    if (start < text.size())
        fwrite_unlocked(text.data() + start, 1, text.size() - start, output.file);
}

bool close_text_output(TextOutput& output)
{
    if (output.file == nullptr)
        return true;
    const bool written = std::ferror(output.file) == 0;
    const bool closed = std::fclose(output.file) == 0;
    output.file = nullptr;
    return written && closed;
}

bool delete_file(const char* name)
{
    return unlink(name) == 0;
}
