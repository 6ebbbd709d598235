// Extraction: find the member, decode it into a work file, check it, move it into place.
#include "outside/lha/member_extraction.hpp"
#include "messages/lha_messages.hpp"
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include "lzh/member_caps.hpp"
#include "lzh/member_names.hpp"
#include "lzh/member_reading.hpp"
#include "outside/lha/archive_opening.hpp"
#include "outside/lha/lha_arch.hpp"
#include "platform/console_text.hpp"
#include "platform/system_reason.hpp"

namespace {

// Decoded data is written in pieces of this many bytes.
constexpr std::size_t decode_piece_bytes = 64 * 1024;
// A compression method's name, such as "-lh5-", in bytes.
constexpr std::size_t method_name_bytes = 5;

// Says why a member that was not cut short at its cap did not come out whole.
void report_member_end(const MemberReading& reading, const char* wanted)
{
    if (reading.end == MemberEnd::damaged) {
        const LHAFileHeader& header = *reading.header;
        const std::string_view method(header.compress_method, strnlen(header.compress_method, method_name_bytes));
        put_console_format(ConsoleStream::error, lha_message::member_damaged_format, wanted, method);
    } else if (reading.end == MemberEnd::crc_error) {
        put_console_format(ConsoleStream::error, lha_message::member_crc_error_format, wanted);
    }
}

// Decodes the current member into the work file, up to its cap.
Extraction decode_member(MemberReading& reading, WorkFile& file, const char* wanted)
{
    static std::array<std::uint8_t, decode_piece_bytes> piece;
    while (std::size_t got = read_member_piece(reading, piece)) {
        if (!write_work_file(file, std::span<const std::uint8_t>(piece.data(), got))) {
            put_console_format(ConsoleStream::error, lha_message::member_unwritten_format, wanted, system_reason(errno));
            return Extraction::failed;
        }
    }
    report_member_end(reading, wanted);
    switch (reading.end) {
    case MemberEnd::whole: return Extraction::written;
    case MemberEnd::over_cap: return Extraction::over_cap;
    default: return Extraction::failed;
    }
}

Extraction write_member(OpenArchive& archive, const LHAFileHeader& header, const char* wanted)
{
    MemberReading reading = start_member_reading(archive, header, member_capacity_bytes(wanted));
    // Declared larger than its cap: no work file is even made.
    if (reading.end == MemberEnd::over_cap)
        return Extraction::over_cap;
    WorkFile file;
    if (!create_work_file(file)) {
        put_console_format(ConsoleStream::error, lha_message::work_file_refused_format, system_reason(errno));
        return Extraction::failed;
    }
    const Extraction decoded = decode_member(reading, file, wanted);
    if (decoded != Extraction::written) {
        discard_work_file(file);
        return decoded;
    }
    if (!finish_work_file(file, wanted)) {
        put_console_format(ConsoleStream::error, lha_message::member_unwritten_format, wanted, system_reason(errno));
        return Extraction::failed;
    }
    return Extraction::written;
}

}  // namespace

Extraction extract_member(const char* archive_name, const char* wanted)
{
    if (!is_extractable_name(wanted)) {
        put_console_format(ConsoleStream::error, lha_message::member_name_refused_format, wanted);
        return Extraction::failed;
    }
    OpenArchive archive;
    if (!open_archive_reporting(archive, archive_name))
        return Extraction::failed;
    LHAFileHeader* header = find_member(archive, wanted);
    Extraction extraction = Extraction::failed;
    if (header != nullptr)
        extraction = write_member(archive, *header, wanted);
    else if (!report_unreadable_archive(archive))
        put_console_format(ConsoleStream::error, lha_message::member_missing_format, wanted, archive_name);
    close_archive(archive);
    return extraction;
}
