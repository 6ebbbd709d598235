// What became of each file or member tried: its outcome, the line standard
// error gets for it, its line of the report, and the frames that carry them
// from a worker to the parent, which writes them in input order.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/message_format.hpp"

enum class Outcome : std::uint8_t { converted, damaged, not_document, unreadable, not_written };
inline constexpr std::size_t outcome_count = 5;

// Everything the report says of one file or member.
struct DocumentFacts {
    std::string_view path;    // the input as named: the PATH argument joined with the relative path
    std::optional<std::string_view> member;  // an archive member's stored name
    std::string_view output;  // the text file, "" when none was meant
    Outcome outcome = Outcome::converted;
    FilledMessage reason;     // the program's words and the system's; none when converted
    int type = 0;             // 1 or 2; 0 for no document
    int edition = 0;
    std::string title;        // UTF-8
    int line_width = 0;
    std::uint64_t lines = 0;
    std::uint64_t blocks_read = 0;
    std::uint64_t geta_marks = 0;
    std::uint64_t bytes_in = 0;
    std::uint64_t bytes_out = 0;
};

struct DocumentResult {
    Outcome outcome = Outcome::converted;
    std::uint64_t bytes_in = 0;
    std::string message;  // for standard error, in the console's form; "" when converted
    std::string report;   // the report's line, "" when no report is written
};

// How the line of standard error words the outcome: as the outcome's own, or
// as one of the cases that say more.
enum class MessageWording : std::uint8_t { of_outcome, output_exists, member_name_refused, not_archive };

// The line of standard error for a file or member that did not convert whole
// ("" for one that did), as the console shows it.
std::string outcome_message(const DocumentFacts& facts, MessageWording wording = MessageWording::of_outcome);
// The report's JSON line (its line feed included).
std::string report_line(const DocumentFacts& facts);
DocumentResult result_of(const DocumentFacts& facts, bool report_wanted,
                         MessageWording wording = MessageWording::of_outcome);

// Appends a job's results as one frame of bytes to frames; and back.
void append_job_frame(std::string& frames, std::uint64_t job, const std::vector<DocumentResult>& results);
// Takes the first whole frame off the front of bytes; false when none is whole yet.
bool take_job_frame(std::string& bytes, std::uint64_t& job, std::vector<DocumentResult>& results);
