/*
 * Turns the facts of one file or member into a console message and a JSON report line, and carries
 * both between processes as byte frames. result_of builds the two texts in the worker, so the
 * parent only has to write them out. append_job_frame packs a job's results behind the job number
 * and a body size, and take_job_frame unpacks them in the same field order. The report's strings
 * pass through helpers that escape them, and paths that are not UTF-8 are given a second time in
 * hex.
 */
#include "export/export_results.hpp"

#include <cstdio>
#include <cstring>

#include "messages/tesk_export_messages.hpp"
#include "platform/console_text.hpp"
#include "text/utf8_of_sjis.hpp"

namespace {

// Indexed by the value of Outcome, so the names must stand in the order of its enumerators.
constexpr std::array<std::string_view, outcome_count> outcome_names{
    "converted", "damaged", "not_document", "unreadable", "not_written"};

// The input as messages name it: an archive member after its archive.
std::string shown_input(const DocumentFacts& facts)
{
    // Member "b" of "a.lzh" is shown as "a.lzh (b)".
    std::string shown(facts.path);
    if (facts.member)
        shown.append(" (").append(*facts.member).append(")");
    return shown;
}

void append_json_string(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out.append(escape);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

// Well-formed UTF-8 as it stands; else each byte that does not fit in as
// U+FFFD, so that every string of the report is UTF-8.
std::string lossy_utf8(std::string_view text)
{
    std::string out;
    // The first byte sets the length to try, and a failure moves on by one byte only, so that a
    // good character after a broken one is kept. The bytes E3 81 7A give two U+FFFD and then "z".
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const auto first = static_cast<unsigned char>(text[at]);
        if (first >= 0xF0)
            length = 4;
        else if (first >= 0xE0)
            length = 3;
        else if (first >= 0xC0)
            length = 2;
        // substr stops at the end of the text, so a sequence cut off there comes out shorter than
        // length and is replaced.
        const std::string_view character = text.substr(at, length);
        if (character.size() == length && is_valid_utf8(character)) {
            out.append(character);
            at += length;
        } else {
            out.append("\xEF\xBF\xBD");
            ++at;
        }
    }
    return out;
}

std::string hex_of(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // Without the cast, a byte from 0x80 up could be negative where char is signed, and would
        // index before the digits.
        hex.push_back(digits[static_cast<unsigned char>(c) >> 4]);
        hex.push_back(digits[static_cast<unsigned char>(c) & 0xF]);
    }
    return hex;
}

// "key": the text, and when it is not UTF-8, "key_hex": its bytes.
void append_path_field(std::string& out, std::string_view key, std::string_view text)
{
    // The comma comes first, so a field can only follow another; report_line opens with the
    // outcome for this reason.
    out.append(",\"").append(key).append("\":");
    if (is_valid_utf8(text)) {
        append_json_string(out, text);
        return;
    }
    append_json_string(out, lossy_utf8(text));
    out.append(",\"").append(key).append("_hex\":");
    append_json_string(out, hex_of(text));
}

void append_number_field(std::string& out, std::string_view key, std::uint64_t value)
{
    out.append(",\"").append(key).append("\":").append(std::to_string(value));
}

// The bytes go in as they lie in memory, so writer and reader must agree on type sizes and byte
// order, as a worker and its parent do.
void append_bytes(std::string& out, const void* bytes, std::size_t count)
{
    out.append(static_cast<const char*>(bytes), count);
}

void append_sized(std::string& out, std::string_view text)
{
    const std::uint64_t size = text.size();
    append_bytes(out, &size, sizeof size);
    out.append(text);
}

// Takes a value off the front of bytes; when too few are left, both arguments stay as they were.
// The copy is by memcpy because a value in a frame may lie at any alignment.
template <typename Value>
bool take_value(std::string_view& bytes, Value& value)
{
    if (bytes.size() < sizeof value)
        return false;
    std::memcpy(&value, bytes.data(), sizeof value);
    bytes.remove_prefix(sizeof value);
    return true;
}

// When the size is there but the text is not whole, the size has already been taken off bytes.
// take_job_frame therefore works on a view of its own.
bool take_sized(std::string_view& bytes, std::string& text)
{
    std::uint64_t size = 0;
    if (!take_value(bytes, size) || bytes.size() < size)
        return false;
    text.assign(bytes.substr(0, size));
    bytes.remove_prefix(size);
    return true;
}

}  // namespace

// A wording other than of_outcome decides the message alone, whatever the outcome; of_outcome
// falls through to the second switch.
std::string outcome_message(const DocumentFacts& facts, MessageWording wording)
{
    switch (wording) {
    case MessageWording::of_outcome:
        break;
    case MessageWording::output_exists:
        return console_format(tesk_export_message::output_exists_format, shown_input(facts), facts.output);
    case MessageWording::member_name_refused:
        return console_format(tesk_export_message::member_name_refused_format, shown_input(facts), facts.reason);
    case MessageWording::not_archive:
        return console_format(tesk_export_message::not_archive_format, shown_input(facts), facts.reason);
    }
    switch (facts.outcome) {
    case Outcome::converted:
        return "";
    case Outcome::damaged:
        return console_format(tesk_export_message::damaged_format, shown_input(facts), facts.reason);
    case Outcome::not_document:
        return console_format(tesk_export_message::not_document_format, shown_input(facts));
    case Outcome::unreadable:
        return console_format(tesk_export_message::unreadable_format, shown_input(facts), facts.reason);
    case Outcome::not_written:
        return console_format(tesk_export_message::not_written_format, shown_input(facts), facts.output, facts.reason);
    }
    return "";
}

std::string report_line(const DocumentFacts& facts)
{
    std::string line = "{\"outcome\":\"" + std::string(outcome_names[static_cast<std::size_t>(facts.outcome)]) + "\"";
    append_path_field(line, "path", facts.path);
    if (facts.member)
        append_path_field(line, "member", *facts.member);
    if (!facts.output.empty())
        append_path_field(line, "output", facts.output);
    if (!facts.reason.pieces.empty()) {
        line.append(",\"reason\":");
        append_json_string(line, utf8_of(facts.reason));
    }
    // Type 0 means no document was recognised, so its fields are left out rather than written as
    // zeros. The byte counts below are written in either case.
    if (facts.type != 0) {
        append_number_field(line, "type", static_cast<std::uint64_t>(facts.type));
        append_number_field(line, "edition", static_cast<std::uint64_t>(facts.edition));
        line.append(",\"title\":");
        append_json_string(line, facts.title);
        append_number_field(line, "line_width", static_cast<std::uint64_t>(facts.line_width));
        append_number_field(line, "lines", facts.lines);
        append_number_field(line, "blocks_read", facts.blocks_read);
        append_number_field(line, "geta", facts.geta_marks);
    }
    append_number_field(line, "bytes_in", facts.bytes_in);
    append_number_field(line, "bytes_out", facts.bytes_out);
    line.append("}\n");
    return line;
}

DocumentResult result_of(const DocumentFacts& facts, bool report_wanted, MessageWording wording)
{
    DocumentResult result;
    result.outcome = facts.outcome;
    result.bytes_in = facts.bytes_in;
    result.message = outcome_message(facts, wording);
    if (report_wanted)
        result.report = report_line(facts);
    return result;
}

// A frame is the job number, the body's size, then the body: the count of results and each
// result's fields. One result with a 5-byte message and no report has a body of 8 + 1 + 8 + 13 + 8
// = 38 bytes, and a frame of 54.
void append_job_frame(std::string& frames, std::uint64_t job, const std::vector<DocumentResult>& results)
{
    append_bytes(frames, &job, sizeof job);
    // The body's size stands before it: its place is kept, and filled once the
    // body is written.
    const std::size_t size_at = frames.size();
    frames.append(sizeof(std::uint64_t), '\0');
    const std::uint64_t count = results.size();
    append_bytes(frames, &count, sizeof count);
    for (const DocumentResult& result : results) {
        append_bytes(frames, &result.outcome, sizeof result.outcome);
        append_bytes(frames, &result.bytes_in, sizeof result.bytes_in);
        append_sized(frames, result.message);
        append_sized(frames, result.report);
    }
    // The size leaves out the job number and itself. size_at is an offset, not a pointer, because
    // the appends may have moved the buffer.
    const std::uint64_t body_bytes = frames.size() - (size_at + sizeof body_bytes);
    std::memcpy(frames.data() + size_at, &body_bytes, sizeof body_bytes);
}

// Bytes that end inside a frame are left untouched, so the caller can add more and try again; job
// may be overwritten even then.
bool take_job_frame(std::string& bytes, std::uint64_t& job, std::vector<DocumentResult>& results)
{
    std::string_view rest = bytes;
    std::string body;
    if (!take_value(rest, job) || !take_sized(rest, body))
        return false;
    // rest points into bytes and is stale after the erase; the fields are read from body, which is
    // a copy.
    bytes.erase(0, bytes.size() - rest.size());
    std::string_view fields = body;
    std::uint64_t count = 0;
    take_value(fields, count);
    // Replaces whatever results held, so the caller may pass the same vector again after moving
    // from it.
    results.assign(count, {});
    for (DocumentResult& result : results) {
        // The order here must match append_job_frame field for field, as nothing in the frame
        // names them.
        take_value(fields, result.outcome);
        take_value(fields, result.bytes_in);
        take_sized(fields, result.message);
        take_sized(fields, result.report);
    }
    return true;
}
