// One document into one text file, through the converter's own walk and line
// conversion, written in a file of its own and put in place once whole.
#pragma once
#include <string>
#include <string_view>

#include "export/export_options.hpp"
#include "export/export_results.hpp"
#include "platform/text_mode.hpp"

// What one document is converted as.
struct DocumentTask {
    std::string_view path;    // the input as named
    std::optional<std::string_view> member;
    std::string_view name_line;
    std::string_view output;  // the text file
    std::uint64_t bytes_in = 0;
};

// Sets the converter's settings that every document of the run shares.
void take_conversion_settings(const ExportOptions& options);
// Sets the output directory the user named, open on descriptor (for the run):
// the outputs are written below it.
void take_output_directory(const ExportOptions& options, int descriptor);
// Deletes the work file that a lost worker told of, by its path below the
// output directory.
void delete_lost_work_file(std::string_view below_root);
// Converts the document open on input (its opening failed with error when
// input is not open). Makes the output's directories as needed.
DocumentResult export_document(BinaryInput input, int error, const DocumentTask& task, const ExportOptions& options);
// The result of a file or member that was not tried, with its message.
DocumentResult refused_input(const DocumentTask& task, Outcome outcome, FilledMessage reason, const ExportOptions& options,
                             MessageWording wording = MessageWording::of_outcome);
