#include "export/export_run.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <vector>

#include "converter/definition_file.hpp"
#include "converter/output_names.hpp"
#include "converter/run_settings.hpp"
#include "converter/work_files.hpp"
#include "export/archive_members.hpp"
#include "export/document_export.hpp"
#include "export/export_options.hpp"
#include "export/export_progress.hpp"
#include "export/export_results.hpp"
#include "export/input_plan.hpp"
#include "export/output_naming.hpp"
#include "messages/tesk_export_messages.hpp"
#include "platform/console_text.hpp"
#include "platform/directory_listing.hpp"
#include "platform/owned_files.hpp"
#include "platform/run_signals.hpp"
#include "platform/system_reason.hpp"
#include "platform/worker_processes.hpp"
#include "text/bounded_text.hpp"

namespace {

// Beside the program lies tesk's definition file, found as tesk finds it: the
// program's own path with tesk's name in place of its own.
constexpr std::string_view converter_program_name = "tesk";

void settle_definition(const ExportOptions& options)
{
    take_program_path();
    if (options.definition_given) {
        run_settings.definition_name_from_program = false;
        if (!copy_text(run_settings.definition_file_name, options.definition_file)) {
            put_console_format(ConsoleStream::error, tesk_export_message::usage_error_format,
                               "the definition file name is too long");
            std::exit(2);
        }
        return;
    }
    const std::string_view program = text_of(run_settings.definition_file_name);
    const std::size_t separator = last_separator(program);
    std::string converter(program.substr(0, separator == std::string_view::npos ? 0 : separator + 1));
    converter.append(converter_program_name);
    copy_text(run_settings.definition_file_name, converter);
    settle_definition_file_name();
}

// The output directory, made where missing: one the user named may be a link,
// or lie past one.
void open_output_directory(const ExportOptions& options)
{
    const int descriptor = open_made_directory(AT_FDCWD, options.output_directory, true);
    if (descriptor >= 0) {
        take_output_directory(options, descriptor);
        return;
    }
    put_console_format(ConsoleStream::error, tesk_export_message::output_directory_failure_format,
                       options.output_directory, system_reason(errno));
    std::exit(1);
}

// The members of an archive, each tried as a document in a folder of the
// archive's own; a member whose name could lead out of it is refused.
std::vector<DocumentResult> export_archive(const ExportJob& job, std::uint64_t bytes, const ExportOptions& options)
{
    std::vector<DocumentResult> results;
    OpenArchive archive;
    DocumentTask archive_task;
    archive_task.path = job.source;
    archive_task.bytes_in = bytes;
    errno = 0;
    if (open_archive(archive, job.source.data()) != ArchiveOpening::opened) {
        const int error = errno != 0 ? errno : ENOMEM;
        results.push_back(refused_input(archive_task, Outcome::unreadable, outside_text(system_reason(error)), options));
        return results;
    }
    TakenNames taken;
    ArchiveMember member;
    while (next_archive_member(archive, member)) {
        DocumentTask task;
        task.path = job.source;
        task.member = member.stored_name;
        task.name_line = member.stored_name;
        task.bytes_in = member.declared_bytes;
        if (!member.safe_name) {
            results.push_back(refused_input(task, Outcome::not_written,
                                            program_text(tesk_export_message::member_name_refused_reason), options,
                                            MessageWording::member_name_refused));
            continue;
        }
        const std::string output = std::string(job.folder).append("/").append(take_text_name(taken, member.stored_name));
        task.output = output;
        MemberReading reading;
        BinaryInput input = open_member_input(archive, member, reading);
        const int error = errno;
        results.push_back(export_document(std::move(input), error, task, options));
    }
    close_archive(archive);
    if (results.empty())
        results.push_back(refused_input(archive_task, Outcome::unreadable,
                                        program_text(tesk_export_message::no_member_read_reason), options,
                                        MessageWording::not_archive));
    return results;
}

std::vector<DocumentResult> export_job(const ExportJob& job, const ExportOptions& options)
{
    DocumentTask task;
    task.path = job.source;
    task.name_line = job.source;
    task.output = job.output;
    task.bytes_in = job.bytes;
    if (job.kind == JobKind::unreadable)
        return {refused_input(task, Outcome::unreadable, outside_text(system_reason(job.error)), options)};
    errno = 0;
    BinaryInput input = open_binary_input(job.source.data());
    const int error = errno != 0 ? errno : EIO;
    // The size as the file is opened; one that cannot be is looked at for it,
    // where the plan did not size it.
    ListedEntry looked_at;
    if (is_open(input))
        task.bytes_in = input.bytes;
    else if (task.bytes_in == 0 && look_at_path(job.source.data(), looked_at))
        task.bytes_in = looked_at.bytes;
    // An archive is known by its first bytes, whatever its name.
    if (is_open(input) && starts_with_lzh_archive(input)) {
        input = {};
        return export_archive(job, task.bytes_in, options);
    }
    return {export_document(std::move(input), error, task, options)};
}

// A worker: takes the next job until none is left, and sends the jobs' results
// a few at a time, so that small documents do not each wake the parent; before
// a large one, what waits is sent, so that the progress line keeps up (the plan
// sizes the files where the line is drawn).
constexpr std::size_t results_sent_together = 16;
constexpr std::uint64_t large_job_bytes = 1024 * 1024;

[[noreturn]] void work(WorkerPool& pool, std::size_t place, int results, const InputPlan& plan,
                       const ExportOptions& options)
{
    tell_names_made(work_file::text_being_written, pool.unsent[place].work_name);
    std::string frame;
    std::size_t frames = 0;
    for (std::uint64_t job = take_next_job(pool, place); job < plan.jobs.size(); job = take_next_job(pool, place)) {
        if (plan.jobs[job].bytes >= large_job_bytes) {
            if (!send_kept_results(pool, place, results))
                end_worker(results);
            frames = 0;
        }
        frame.clear();
        append_job_frame(frame, job, export_job(plan.jobs[job], options));
        const bool send_now = ++frames == results_sent_together;
        if (send_now)
            frames = 0;
        if (!put_results(pool, place, results, frame, send_now))
            end_worker(results);
    }
    send_kept_results(pool, place, results);
    end_worker(results);
}

struct Tally {
    std::array<std::uint64_t, outcome_count> outcomes{};
    std::uint64_t jobs_done = 0;
    std::uint64_t bytes_done = 0;
};

std::FILE* open_report(const ExportOptions& options)
{
    if (!options.report_wanted)
        return nullptr;
    if (options.report_file == "-")
        return stdout;
    std::FILE* report = std::fopen(options.report_file.c_str(), "w");
    if (report == nullptr) {
        put_console_format(ConsoleStream::error, tesk_export_message::not_written_format, "--report",
                           options.report_file, system_reason(errno));
        std::exit(1);
    }
    return report;
}

// Writes what the report still holds: true when all of it was written, else
// false with errno (0 when only an earlier write failed).
bool finish_report(std::FILE* report)
{
    errno = 0;
    return std::fflush(report) == 0 && std::ferror(report) == 0;
}

void write_results(const std::vector<DocumentResult>& results, std::FILE* report, Tally& tally, ExportProgress& progress)
{
    for (const DocumentResult& result : results) {
        ++tally.outcomes[static_cast<std::size_t>(result.outcome)];
        if (!result.message.empty()) {
            clear_progress(progress);
            put_console_bytes(ConsoleStream::error, result.message);
        }
        if (report != nullptr)
            std::fwrite(result.report.data(), 1, result.report.size(), report);
    }
}

using ResultsWaiting = std::map<std::uint64_t, std::vector<DocumentResult>>;

// Keeps a job's results until they can be written in input order, and counts
// the job done; a job whose results came before is not taken again.
void keep_in_order(std::uint64_t job, std::vector<DocumentResult>&& results, const InputPlan& plan,
                   std::uint64_t next, ResultsWaiting& waiting, Tally& tally)
{
    if (job < next || waiting.contains(job))
        return;
    ++tally.jobs_done;
    tally.bytes_done += plan.jobs[job].bytes;
    waiting[job] = std::move(results);
}

// The results of the jobs in bytes, whole frames, taken off them.
void take_results(std::string& bytes, const InputPlan& plan, std::uint64_t next, ResultsWaiting& waiting,
                  Tally& tally)
{
    std::uint64_t job = 0;
    std::vector<DocumentResult> results;
    while (take_job_frame(bytes, job, results))
        keep_in_order(job, std::move(results), plan, next, waiting, tally);
}

// A job whose worker ended before it was done: told as unreadable.
std::vector<DocumentResult> lost_job_results(const ExportJob& job, const ExportOptions& options)
{
    DocumentTask task;
    task.path = job.source;
    return {refused_input(task, Outcome::unreadable, program_text(tesk_export_message::worker_lost_reason), options)};
}

// What the worker at place left when it ended: the results it had not sent,
// its work file (deleted), and the job it was at (told as lost).
void take_what_worker_left(WorkerPool& pool, std::size_t place, const InputPlan& plan, const ExportOptions& options,
                           std::uint64_t next, ResultsWaiting& waiting, Tally& tally)
{
    // What is left in the pipe is a frame that the worker's end cut short.
    pool.pending[place].clear();
    std::string unsent = take_unsent_results(pool, place);
    take_results(unsent, plan, next, waiting, tally);
    const std::string left = work_file_at_end(pool, place);
    if (!left.empty())
        delete_lost_work_file(left);
    const std::uint64_t lost = job_at_end(pool, place);
    if (lost < plan.jobs.size())
        keep_in_order(lost, lost_job_results(plan.jobs[lost], options), plan, next, waiting, tally);
}

// Gathers the workers' results and writes them in input order, whatever order
// they come in. A worker that ends before the jobs are all taken was lost: the
// results it had not sent are taken where it kept them, the work file it told
// of is deleted, the job it was at is told as lost at once (so that the
// results after it are not held back), and another worker takes its place.
Tally gather(WorkerPool& pool, const InputPlan& plan, const ExportOptions& options, std::FILE* report)
{
    Tally tally;
    ExportProgress progress;
    start_progress(progress, options.quiet, plan.jobs.size(), plan.bytes);
    ResultsWaiting waiting;
    std::uint64_t next = 0;
    constexpr int redraw_ms = 100;
    for (;;) {
        bool running = gather_results(pool, redraw_ms);
        for (std::string& pending : pool.pending)
            take_results(pending, plan, next, waiting, tally);
        for (const std::size_t place : pool.ended) {
            take_what_worker_left(pool, place, plan, options, next, waiting, tally);
            int results = -1;
            if (restart_worker(pool, place, plan.jobs.size(), results) >= 0)
                work(pool, place, results, plan, options);
            running = running || pool.result_pipes[place] >= 0;
        }
        pool.ended.clear();
        for (auto found = waiting.find(next); found != waiting.end(); found = waiting.find(++next)) {
            write_results(found->second, report, tally, progress);
            waiting.erase(found);
        }
        show_progress(progress, tally.jobs_done, tally.bytes_done);
        if (!running)
            break;
    }
    clear_progress(progress);
    wait_for_workers(pool);
    // A job that no worker told of: taken by one that ended before it could
    // tell which, or left when no other could be started.
    for (; next < plan.jobs.size(); ++next) {
        const auto found = waiting.find(next);
        if (found != waiting.end())
            write_results(found->second, report, tally, progress);
        else
            write_results(lost_job_results(plan.jobs[next], options), report, tally, progress);
    }
    return tally;
}

int status_of(const Tally& tally)
{
    const auto count = [&](Outcome outcome) { return tally.outcomes[static_cast<std::size_t>(outcome)]; };
    if (count(Outcome::unreadable) > 0 || count(Outcome::not_written) > 0)
        return 1;
    if (count(Outcome::converted) + count(Outcome::damaged) == 0)
        return 1;
    return count(Outcome::damaged) > 0 ? 3 : 0;
}

void put_summary(const Tally& tally)
{
    const auto count = [&](Outcome outcome) {
        return static_cast<std::size_t>(tally.outcomes[static_cast<std::size_t>(outcome)]);
    };
    put_console_format(ConsoleStream::error, tesk_export_message::summary_format, count(Outcome::converted),
                       count(Outcome::damaged), count(Outcome::not_document), count(Outcome::unreadable),
                       count(Outcome::not_written));
}

}  // namespace

void run_export(int argument_count, char** arguments)
{
    catch_run_signals();
    const ExportOptions options = take_export_options(argument_count, arguments);
    settle_definition(options);
    read_definition_file();
    open_output_directory(options);
    const InputPlan plan = plan_inputs(options.paths, options.output_directory, progress_wanted(options.quiet));
    take_conversion_settings(options);
    std::FILE* report = open_report(options);
    std::fflush(nullptr);

    WorkerPool pool;
    const unsigned wanted = options.jobs != 0 ? options.jobs : usable_processors();
    const auto workers = static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(wanted, plan.jobs.size())));
    int results = -1;
    const int place = start_workers(pool, workers, results);
    if (place >= 0)
        work(pool, static_cast<std::size_t>(place), results, plan, options);
    if (pool.workers.empty()) {
        put_console_format(ConsoleStream::error, tesk_export_message::workers_unstarted_format, system_reason(errno));
        std::exit(1);
    }
    const Tally tally = gather(pool, plan, options, report);
    const bool report_whole = report == nullptr || finish_report(report);
    if (!report_whole)
        put_console_format(ConsoleStream::error, tesk_export_message::not_written_format, "--report",
                           options.report_file, system_reason(errno != 0 ? errno : EIO));
    if (!options.quiet)
        put_summary(tally);
    std::exit(report_whole ? status_of(tally) : 1);
}
