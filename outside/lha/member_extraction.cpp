// Extraction: find the member, decode it into a work file, check it, move it into place.
#include "outside/lha/member_extraction.hpp"
#include "messages/lha_messages.hpp"
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include "outside/lha/archive_reading.hpp"
#include "outside/lha/crc16.hpp"
#include "outside/lha/lha_arch.hpp"
#include "outside/lha/member_names.hpp"
#include "platform/console_text.hpp"
#include "platform/system_reason.hpp"

namespace {

// Decoded data is written in pieces of this many bytes.
constexpr std::size_t decode_piece_bytes = 64 * 1024;
// A compression method's name, such as "-lh5-", in bytes.
constexpr std::size_t method_name_bytes = 5;

LHAFileHeader* find_member(OpenArchive& archive, std::string_view wanted)
{
    while (LHAFileHeader* header = next_file_member(archive))
        if (same_name_ignoring_case(member_file_name(*header), wanted))
            return header;
    return nullptr;
}

// Decodes the current member into the work file; false, with a message, when it
// cannot be written or does not decode to its stored length and CRC.
bool decode_member(OpenArchive& archive, const LHAFileHeader& header, WorkFile& file, const char* wanted)
{
    static std::array<std::uint8_t, decode_piece_bytes> piece;
    std::uint16_t crc = 0;
    std::size_t length = 0;
    while (std::size_t got = lha_reader_read(archive.reader, piece.data(), piece.size())) {
        std::span<const std::uint8_t> bytes(piece.data(), got);
        if (!write_work_file(file, bytes)) {
            put_console_format(ConsoleStream::error, lha_message::member_unwritten_format, wanted, system_reason(errno));
            return false;
        }
        crc = crc16_update(crc, bytes);
        length += got;
    }
    if (length != header.length) {
        const std::string_view method(header.compress_method, strnlen(header.compress_method, method_name_bytes));
        put_console_format(ConsoleStream::error, lha_message::member_damaged_format, wanted, method);
        return false;
    }
    if (crc != header.crc) {
        put_console_format(ConsoleStream::error, lha_message::member_crc_error_format, wanted);
        return false;
    }
    return true;
}

bool write_member(OpenArchive& archive, const LHAFileHeader& header, const char* wanted)
{
    WorkFile file;
    if (!create_work_file(file)) {
        put_console_format(ConsoleStream::error, lha_message::work_file_refused_format, system_reason(errno));
        return false;
    }
    if (!decode_member(archive, header, file, wanted)) {
        discard_work_file(file);
        return false;
    }
    if (!finish_work_file(file, wanted)) {
        put_console_format(ConsoleStream::error, lha_message::member_unwritten_format, wanted, system_reason(errno));
        return false;
    }
    return true;
}

}  // namespace

bool extract_member(const char* archive_name, const char* wanted)
{
    if (!is_extractable_name(wanted)) {
        put_console_format(ConsoleStream::error, lha_message::member_name_refused_format, wanted);
        return false;
    }
    OpenArchive archive;
    if (!open_archive(archive, archive_name))
        return false;
    LHAFileHeader* header = find_member(archive, wanted);
    bool written = false;
    if (header != nullptr)
        written = write_member(archive, *header, wanted);
    else if (!report_unreadable_archive(archive))
        put_console_format(ConsoleStream::error, lha_message::member_missing_format, wanted, archive_name);
    close_archive(archive);
    return written;
}
