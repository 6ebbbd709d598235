#include "platform/text_mode.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

#include "platform/input_file.hpp"
#include "text/sjis_characters.hpp"
#include "text/utf8_of_sjis.hpp"

namespace {

constexpr int text_end_mark = 0x1A;  // the DOS end-of-file byte

// The buffers let go and kept: an input's, an output's and its line room.
std::array<StreamBuffer*, 3> spare_buffers{};

// A kept buffer, or a new one; its bytes are whatever they were.
OwnedStreamBuffer take_stream_buffer()
{
    for (StreamBuffer*& spare : spare_buffers)
        if (spare != nullptr)
            return OwnedStreamBuffer(std::exchange(spare, nullptr));
    return OwnedStreamBuffer(new StreamBuffer);
}

// Opened as every input is (open_input_file), then read through a stream.
OwnedStream open_readable_file(const char* name)
{
    InputFile input;
    if (open_input_file(input, name) != InputOpening::opened)
        return nullptr;
    OwnedDescriptor descriptor(input.descriptor);
    OwnedStream file(fdopen(descriptor.get(), "rb"));
    if (file != nullptr)
        descriptor.release();  // the stream owns it now
    return file;
}


// Writes bytes whole, going on after a write that took only part of them; false
// when a write fails.
bool write_all(int descriptor, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// The most a text file's blocks are reserved ahead of its writes.
constexpr std::uint64_t reservation_max_bytes = 8 * 1024 * 1024;

// Only ext4 is asked: there a reservation made in a few steps spares the
// writes most of their work on each block, where on tmpfs it costs more than
// it spares.
bool reserves_blocks(int descriptor)
{
    struct statfs file_system {};
    return fstatfs(descriptor, &file_system) == 0 && file_system.f_type == EXT4_SUPER_MAGIC;
}

// Reserves the file's blocks ahead of a full buffer's write, as many bytes
// ahead as are written already, up to reservation_max_bytes. A reservation
// refused or cut short by the file system changes nothing but the speed: the
// writes take the blocks themselves and report a full disk as before.
void reserve_ahead(TextOutput& output)
{
    BlockReservation& reservation = output.reservation;
    if (reservation.refused || output.failed || reservation.written + output.buffered <= reservation.reserved_to)
        return;
    const int descriptor = output.file.get();
    const off_t at = reservation.asked || reserves_blocks(descriptor) ? lseek(descriptor, 0, SEEK_CUR) : -1;
    const std::uint64_t ahead = std::clamp<std::uint64_t>(reservation.written, output.buffer->size(), reservation_max_bytes);
    reservation.asked = reservation.asked || at >= 0;
    if (at < 0 || fallocate(descriptor, FALLOC_FL_KEEP_SIZE, at, static_cast<off_t>(ahead)) != 0) {
        reservation.refused = true;
        return;
    }
    reservation.reserved_to = reservation.written + ahead;
}

// Gives back the blocks reserved past the file's end: a truncation to the size
// it has keeps every byte.
void release_reservation(TextOutput& output)
{
    struct stat status {};
    // A truncation that fails keeps the reserved blocks, and every byte too.
    const bool released = !output.reservation.asked || fstat(output.file.get(), &status) != 0 ||
                          ftruncate(output.file.get(), status.st_size) == 0;
    static_cast<void>(released);
    output.reservation.asked = false;
}

// Writes out what is buffered. After a failure nothing more reaches the file.
void flush_buffer(TextOutput& output)
{
    if (!output.failed && !write_all(output.file.get(), output.buffer->data(), output.buffered))
        output.failed = true;
    output.reservation.written += output.buffered;
    output.buffered = 0;
}

void put_bytes(TextOutput& output, std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t piece = std::min(bytes.size(), output.buffer->size());
        std::memcpy(buffer_space(output, piece), bytes.data(), piece);
        output.buffered += piece;
        bytes.remove_prefix(piece);
    }
}

// Writes the program's Shift-JIS text, which holds no line feed, in the output's
// encoding.
void put_text(TextOutput& output, std::string_view sjis)
{
    if (output.form.encoding == TextEncoding::shift_jis) {
        if (output.form.count_geta_marks)
            output.geta_marks += geta_marks_in_sjis(sjis);
        put_bytes(output, sjis);
        return;
    }
    // In pieces that fit the buffer in their UTF-8 form; a piece never ends
    // inside a double-byte character.
    constexpr std::size_t piece_max = (stream_buffer_bytes - utf8_write_slack_bytes) / utf8_bytes_a_sjis_byte;
    while (!sjis.empty()) {
        std::size_t piece = std::min(sjis.size(), piece_max);
        if (piece < sjis.size()) {
            std::size_t whole = 0;
            while (whole < piece)
                whole = sjis_step(sjis, whole, SjisTrail::valid_only);
            piece = whole > piece ? whole - 2 : whole;
        }
        char* out = buffer_space(output, utf8_bytes_a_sjis_byte * piece + utf8_write_slack_bytes);
        const Utf8Written written = utf8_of_sjis_into(sjis.substr(0, piece), out);
        output.buffered += written.bytes;
        output.geta_marks += written.geta_marks;
        sjis.remove_prefix(piece);
    }
}

// Reads more of the input into its buffer, after the bytes there: false at the
// end, on a read error (kept in read_error) and ever after either.
bool fill_input_buffer(BinaryInput& input)
{
    while (!input.ended) {
        char* into = input.buffer->data() + input.filled;
        const std::size_t room = input.buffer->size() - input.filled;
        errno = 0;
        const std::ptrdiff_t got =
            input.file ? ::read(input.file.get(), into, room) : input.pulled.pull(input.pulled.state, into, room);
        if (got > 0) {
            input.filled += static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            input.read_error = errno != 0 ? errno : EIO;
        input.ended = true;
    }
    return false;
}

}  // namespace

void write_out_buffer(TextOutput& output)
{
    reserve_ahead(output);
    flush_buffer(output);
}

void StreamBufferReturn::operator()(StreamBuffer* buffer) const noexcept
{
    for (StreamBuffer*& spare : spare_buffers)
        if (spare == nullptr) {
            spare = buffer;
            return;
        }
    delete buffer;
}

TextOutput::TextOutput(TextOutput&& other) noexcept
    : file(std::move(other.file)), buffer(std::move(other.buffer)), buffered(std::exchange(other.buffered, 0)),
      failed(std::exchange(other.failed, false)), reservation(std::exchange(other.reservation, {})),
      form(other.form), line_side(std::move(other.line_side)), geta_marks(std::exchange(other.geta_marks, 0))
{
}

TextOutput& TextOutput::operator=(TextOutput&& other) noexcept
{
    if (this != &other) {
        close_text_output(*this);
        file = std::move(other.file);
        buffer = std::move(other.buffer);
        buffered = std::exchange(other.buffered, 0);
        failed = std::exchange(other.failed, false);
        reservation = std::exchange(other.reservation, {});
        form = other.form;
        line_side = std::move(other.line_side);
        geta_marks = std::exchange(other.geta_marks, 0);
    }
    return *this;
}

TextOutput::~TextOutput()
{
    close_text_output(*this);
}

BinaryInput open_binary_input(const char* name)
{
    BinaryInput input;
    InputFile opened;
    if (open_input_file(opened, name) != InputOpening::opened)
        return input;
    input.file = OwnedDescriptor(opened.descriptor);
    input.regular = opened.regular;
    input.bytes = opened.size;
    input.buffer = take_stream_buffer();
    return input;
}

BinaryInput open_pulled_input(PulledSource source)
{
    BinaryInput input;
    input.pulled = source;
    input.buffer = take_stream_buffer();
    return input;
}

bool is_open(const BinaryInput& input)
{
    return input.buffer != nullptr;
}

std::size_t read_bytes(BinaryInput& input, std::span<std::uint8_t> buffer)
{
    std::size_t got = 0;
    while (got < buffer.size()) {
        if (input.taken == input.filled) {
            input.taken = 0;
            input.filled = 0;
            if (!fill_input_buffer(input))
                break;
        }
        const std::size_t piece = std::min(buffer.size() - got, input.filled - input.taken);
        std::memcpy(buffer.data() + got, input.buffer->data() + input.taken, piece);
        input.taken += piece;
        got += piece;
    }
    return got;
}

const std::uint8_t* take_bytes_in_place(BinaryInput& input, std::size_t bytes)
{
    if (input.taken == input.filled) {
        input.taken = 0;
        input.filled = 0;
        fill_input_buffer(input);
    }
    if (input.filled - input.taken < bytes)
        return nullptr;
    const auto* at = reinterpret_cast<const std::uint8_t*>(input.buffer->data() + input.taken);
    input.taken += bytes;
    return at;
}

std::size_t peek_first_bytes(BinaryInput& input, std::span<std::uint8_t> buffer)
{
    if (!input.regular || input.taken != 0)
        return 0;
    const std::size_t wanted = std::min(buffer.size(), input.buffer->size());
    while (input.filled < wanted && fill_input_buffer(input)) {
    }
    const std::size_t got = std::min(wanted, input.filled);
    std::memcpy(buffer.data(), input.buffer->data(), got);
    return got;
}

int read_error_of(const BinaryInput& input)
{
    return input.read_error;
}

bool names_file_of(const BinaryInput& input, const char* name)
{
    struct stat read_file {};
    struct stat named_file {};
    return fstat(input.file.get(), &read_file) == 0 && stat(name, &named_file) == 0 &&
           read_file.st_dev == named_file.st_dev && read_file.st_ino == named_file.st_ino;
}

TextInput open_text_input(const char* name)
{
    return TextInput{open_readable_file(name), false};
}

bool is_open(const TextInput& input)
{
    return input.file != nullptr;
}

bool read_text_line(TextInput& input, std::span<char> buffer)
{
    if (buffer.empty())
        return false;
    std::size_t taken = 0;
    while (!input.end_seen && taken + 1 < buffer.size()) {
        const int byte = std::getc(input.file.get());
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

TextOutput create_text_output(const char* name)
{
    return attach_text_output(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

TextOutput attach_text_output(int descriptor, TextForm form)
{
    TextOutput output;
    output.form = form;
    if (descriptor >= 0) {
        output.file = OwnedDescriptor(descriptor);
        output.buffer = take_stream_buffer();
        if (form.encoding == TextEncoding::utf8)
            output.line_side = take_stream_buffer();
    }
    return output;
}

bool is_open(const TextOutput& output)
{
    return static_cast<bool>(output.file);
}

void write_text(TextOutput& output, std::string_view text)
{
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n')) {
        write_line(output, text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    put_text(output, text);
}

void write_name(TextOutput& output, std::string_view name)
{
    if (output.form.encoding == TextEncoding::utf8 && is_valid_utf8(name))
        put_bytes(output, name);
    else
        put_text(output, name);
}

void write_name_message(TextOutput& output, MessageFormat<Placeholder::text> format, std::string_view name)
{
    const std::vector<std::string> pieces = message_pieces(format.text);
    write_text(output, pieces.front());
    write_name(output, name);
    write_text(output, pieces.back());
}

std::uint64_t bytes_written(const TextOutput& output)
{
    return output.reservation.written + output.buffered;
}

// The Shift-JIS form's line is written where it goes, in the buffer, as a line
// already in the file's form is; the UTF-8 form's waits in the side room for
// its decoding.
std::span<char> line_room(TextOutput& output, std::size_t bytes)
{
    if (output.form.encoding == TextEncoding::utf8)
        return {output.line_side->data(), std::min(bytes, line_room_max_bytes)};
    return formed_line_room(output, bytes);
}

void end_line_in_room(TextOutput& output, std::size_t length)
{
    if (output.form.encoding == TextEncoding::utf8) {
        const std::string_view line_end = line_end_of(output);
        const std::string_view line(output.line_side->data(), length);
        char* out = buffer_space(output, utf8_bytes_a_sjis_byte * length + utf8_write_slack_bytes + line_end.size());
        const Utf8Written written = utf8_of_sjis_into(line, out);
        output.geta_marks += written.geta_marks;
        std::memcpy(out + written.bytes, line_end.data(), line_end.size());
        output.buffered += written.bytes + line_end.size();
        return;
    }
    const std::string_view line(output.buffer->data() + output.buffered, length);
    end_formed_line_in_room(output, length, output.form.count_geta_marks ? geta_marks_in_sjis(line) : 0);
}

void write_line(TextOutput& output, std::string_view line)
{
    if (line.size() > line_room_max_bytes) {
        put_text(output, line);
        put_bytes(output, line_end_of(output));
        return;
    }
    std::memcpy(line_room(output, line.size()).data(), line.data(), line.size());
    end_line_in_room(output, line.size());
}

bool finish_text_output(TextOutput& output)
{
    if (!output.file)
        return true;
    flush_buffer(output);
    release_reservation(output);
    return !output.failed;
}

bool close_text_output(TextOutput& output)
{
    if (!output.file)
        return true;
    const bool written = finish_text_output(output);
    const bool closed = output.file.close();
    output.buffer.reset();
    output.failed = false;
    output.reservation = {};
    return written && closed;
}
