#include "export/document_export.hpp"

#include <cerrno>
#include <string_view>

#include "converter/document_walk.hpp"
#include "converter/run_settings.hpp"
#include "converter/work_files.hpp"
#include "messages/tesk_export_messages.hpp"
#include "messages/tesk_messages.hpp"
#include "platform/directory_entry.hpp"
#include "platform/directory_listing.hpp"
#include "platform/file_replacement.hpp"
#include "platform/owned_files.hpp"
#include "platform/owned_handles.hpp"
#include "platform/system_reason.hpp"
#include "platform/worker_processes.hpp"
#include "text/bounded_text.hpp"
#include "text/utf8_of_sjis.hpp"

namespace {

// The output directory the user named, open: every output's directories are
// made and opened from it, one by one, never through a link, and the output
// written in its directory's descriptor.
int output_root = -1;
std::size_t named_part_bytes = 0;  // of the output directory the user named
// The directory the last output went to (below the root), made and open
// already: most outputs share theirs.
std::string directory_made;
OwnedDescriptor directory_opened;
TextClosing directory_closing = TextClosing::before_link;  // of its texts

// Why a read failed: the archive reader's two faults in our words, any other
// error in the system's.
FilledMessage reason_of_error(int error)
{
    if (error == EFBIG)
        return program_text(tesk_export_message::member_too_large_reason);
    if (error == EBADMSG)
        return program_text(tesk_export_message::member_cut_reason);
    return outside_text(system_reason(error));
}

// The descriptor of the directory output goes to, made below the root as
// needed, and output's name in it in leaf; -1, with errno, when it cannot be.
int open_output_directory(std::string_view output, std::string& leaf)
{
    std::string_view below = output.substr(named_part_bytes);
    while (below.starts_with('/'))
        below.remove_prefix(1);
    const std::size_t slash = below.rfind('/');
    const std::string_view directory = below.substr(0, slash == std::string_view::npos ? 0 : slash);
    leaf = below.substr(slash == std::string_view::npos ? 0 : slash + 1);
    if (directory_opened && directory == directory_made)
        return directory_opened.get();
    directory_opened = OwnedDescriptor(open_made_directory(output_root, directory, false));
    directory_made = directory;
    // Where the file system makes no file without a name, the work file has a
    // name there, for the parent to delete should this worker be lost.
    tell_work_directory(directory_made);
    if (directory_opened)
        directory_closing = text_closing_in(directory_opened.get());
    return directory_opened.get();
}

// The title between "『" and "』", in UTF-8.
std::string title_of_layout()
{
    std::string_view title = text_of(document_layout.bracketed_title);
    const std::string_view open = tesk_message::title_open;
    const std::string_view close = tesk_message::title_close;
    if (title.starts_with(open))
        title.remove_prefix(open.size());
    if (title.ends_with(close))
        title.remove_suffix(close.size());
    std::string utf8;
    append_utf8_of_sjis_text(title, utf8);
    return utf8;
}

DocumentFacts facts_of(const DocumentTask& task)
{
    DocumentFacts facts;
    facts.path = task.path;
    facts.member = task.member;
    facts.output = task.output;
    facts.bytes_in = task.bytes_in;
    return facts;
}

// The layout as the walk left it; the title, in UTF-8, only for a report.
void take_layout_facts(DocumentFacts& facts, const ExportOptions& options)
{
    facts.type = document_layout.type;
    facts.edition = document_layout.edition;
    if (options.report_wanted)
        facts.title = title_of_layout();
    facts.line_width = document_layout.line_width;
}

TextForm form_of(const ExportOptions& options)
{
    TextForm form;
    form.encoding = options.shift_jis ? TextEncoding::shift_jis : TextEncoding::utf8;
    form.cr_lf = options.shift_jis || options.cr_lf;
    form.count_geta_marks = true;
    return form;
}

// The header line (its fields read already), the lines and the closing lines
// into output.
void convert_into(TextOutput& output, const DocumentTask& task, const ExportOptions& options)
{
    run_settings.output_stream = std::move(output);
    run_settings.lod_output = true;
    run_settings.view_output = false;
    if (!options.body_only)
        write_text(run_settings.output_stream, header_line());
    walk_document_blocks();
    if (!options.body_only)
        write_closing_lines(run_settings.output_stream, task.name_line);
    output = std::move(run_settings.output_stream);
}

// Not written, as a file stands at the output under --no-clobber.
MessageWording keep_existing_output(DocumentFacts& facts)
{
    facts.outcome = Outcome::not_written;
    facts.reason = program_text(tesk_export_message::output_exists_reason);
    return MessageWording::output_exists;
}

// Writes the text in a file of its own (without a name, where the file system
// makes one) and puts it in place; the facts say how it went, and the wording
// how its line tells it.
MessageWording write_text_file(DocumentFacts& facts, const DocumentTask& task, const ExportOptions& options)
{
    std::string target;
    const int directory = open_output_directory(task.output, target);
    if (directory >= 0 && options.no_clobber && entry_exists(target.c_str(), directory))
        return keep_existing_output(facts);
    TextOutput output;
    if (directory >= 0)
        output = attach_text_output(
            begin_output_file(work_file::text_being_written, target.c_str(), directory, directory_closing),
            form_of(options));
    if (!is_open(output)) {
        facts.outcome = Outcome::not_written;
        facts.reason = outside_text(system_reason(errno));
        return MessageWording::of_outcome;
    }
    convert_into(output, task, options);
    facts.lines = walk_tally.lines;
    facts.blocks_read = walk_tally.blocks_read;
    facts.geta_marks = output.geta_marks;
    facts.bytes_out = bytes_written(output);
    // A member larger than any document gives no text at all, as tesk refuses it.
    if (document_end.early && document_end.read_error == EFBIG) {
        delete_owned_file(work_file::text_being_written);
        facts.outcome = Outcome::unreadable;
        facts.reason = reason_of_error(document_end.read_error);
        facts.bytes_out = 0;
        return MessageWording::of_outcome;
    }
    errno = 0;
    const bool closed = directory_closing == TextClosing::after_link ? finish_text_output(output)
                                                                     : close_text_output(output);
    const int close_error = errno;
    const bool placed = closed && (options.no_clobber ? commit_new_file(work_file::text_being_written, target.c_str())
                                                      : commit_replacement(work_file::text_being_written, target.c_str()));
    close_text_output(output);  // where the link came first: its close tells nothing
    if (!placed) {
        const int error = closed ? errno : (close_error != 0 ? close_error : EIO);
        delete_owned_file(work_file::text_being_written);
        // No text, as for an output that could not be begun (a directory
        // standing at it is met only here).
        facts.lines = 0;
        facts.blocks_read = 0;
        facts.geta_marks = 0;
        facts.bytes_out = 0;
        if (options.no_clobber && error == EEXIST)
            return keep_existing_output(facts);
        facts.outcome = Outcome::not_written;
        facts.reason = outside_text(system_reason(error));
        return MessageWording::of_outcome;
    }
    if (document_end.early) {
        facts.outcome = Outcome::damaged;
        const int error = document_end.read_error;
        facts.reason = early_end_reason(error != 0 ? reason_of_error(error) : FilledMessage{});
    }
    return MessageWording::of_outcome;
}

}  // namespace

void take_conversion_settings(const ExportOptions& options)
{
    run_settings.write_voiced_marks = options.write_voiced_marks;
    run_settings.trim_trailing_blanks = options.trim_trailing_blanks;
}

void take_output_directory(const ExportOptions& options, int descriptor)
{
    output_root = descriptor;
    named_part_bytes = options.output_directory.size();
}

void delete_lost_work_file(std::string_view below_root)
{
    remove_file_below(output_root, below_root);
}

DocumentResult export_document(BinaryInput input, int error, const DocumentTask& task, const ExportOptions& options)
{
    DocumentFacts facts = facts_of(task);
    if (!is_open(input))
        return refused_input(task, Outcome::unreadable, reason_of_error(error), options);
    run_settings.document_stream = std::move(input);
    read_identification();
    MessageWording wording = MessageWording::of_outcome;
    if (document_layout.type == 0) {
        facts.outcome = document_end.read_error != 0 ? Outcome::unreadable : Outcome::not_document;
        if (document_end.read_error != 0)
            facts.reason = reason_of_error(document_end.read_error);
        facts.output = "";
    } else {
        // Before the output is begun: a document that is not written is told by
        // its own header too.
        read_header_fields();
        wording = write_text_file(facts, task, options);
        take_layout_facts(facts, options);
    }
    run_settings.document_stream = {};
    return result_of(facts, options.report_wanted, wording);
}

DocumentResult refused_input(const DocumentTask& task, Outcome outcome, FilledMessage reason, const ExportOptions& options,
                             MessageWording wording)
{
    DocumentFacts facts = facts_of(task);
    facts.outcome = outcome;
    facts.reason = std::move(reason);
    if (outcome != Outcome::not_written)
        facts.output = "";
    return result_of(facts, options.report_wanted, wording);
}
