#include "export/input_plan.hpp"

#include <algorithm>
#include <cerrno>

#include "export/output_naming.hpp"
#include "platform/directory_listing.hpp"

namespace {

struct Planning {
    InputPlan plan;
    FileIdentity output_identity;
    bool sizes_wanted = true;
    TakenNames output_names;  // of the output directory itself
};

// The path of name in directory, kept in the plan.
std::string_view joined(Planning& planning, std::string_view directory, std::string_view name)
{
    const std::string_view separator = directory.empty() || directory.back() == '/' ? "" : "/";
    return keep_text(planning.plan.paths, {directory, separator, name});
}

std::string_view last_part(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void add_unreadable(Planning& planning, std::string_view path, int error)
{
    ExportJob job;
    job.kind = JobKind::unreadable;
    job.source = keep_text(planning.plan.paths, {path});
    job.error = error;
    planning.plan.jobs.push_back(job);
}

// The file at path (kept in the plan), its own name name, goes to
// output_directory, whose names taken so far are taken.
void add_file(Planning& planning, std::string_view path, std::string_view name, std::string_view output_directory,
              TakenNames& taken, std::uint64_t bytes)
{
    ExportJob job;
    job.source = path;
    job.bytes = bytes;
    job.output = joined(planning, output_directory, take_text_name(taken, name));
    job.folder = joined(planning, output_directory, take_folder_name(taken, name));
    planning.plan.bytes += bytes;
    planning.plan.jobs.push_back(job);
}

// Room for more jobs, growing as a vector grows on its own: a directory's
// files are known before they are added.
void make_room(std::vector<ExportJob>& jobs, std::size_t more)
{
    if (jobs.capacity() - jobs.size() < more)
        jobs.reserve(std::max(jobs.size() + more, 2 * jobs.capacity()));
}

// Every regular file below the directory at path (a NUL after it), in byte
// order, into output_directory (whose names taken so far are taken); hidden
// entries, links to directories and the output tree are passed over.
void add_directory(Planning& planning, std::string_view path, std::string_view output_directory, TakenNames& taken)
{
    DirectoryListing listing;
    if (!list_directory(path.data(), listing, planning.sizes_wanted)) {
        add_unreadable(planning, path, errno);
        return;
    }
    make_room(planning.plan.jobs, listing.entries.size());
    make_room_for_names(taken, 2 * listing.entries.size());
    for (const ListedEntry& entry : listing.entries) {
        if (entry.name.front() == '.')
            continue;
        if (entry.kind == EntryKind::regular) {
            add_file(planning, joined(planning, path, entry.name), entry.name, output_directory, taken, entry.bytes);
        } else if (entry.kind == EntryKind::directory && !(entry.identity == planning.output_identity)) {
            const std::string_view folder = take_folder_name(taken, entry.name);
            TakenNames below;
            add_directory(planning, joined(planning, path, entry.name), joined(planning, output_directory, folder),
                          below);
        }
    }
}

}  // namespace

InputPlan plan_inputs(const std::vector<std::string>& paths, const std::string& output_directory, bool sizes_wanted)
{
    Planning planning;
    planning.sizes_wanted = sizes_wanted;
    ListedEntry output;
    if (look_at_path(output_directory.c_str(), output))
        planning.output_identity = output.identity;
    for (const std::string& path : paths) {
        ListedEntry entry;
        if (!look_at_path(path.c_str(), entry)) {
            add_unreadable(planning, path, errno);
        } else if (entry.kind == EntryKind::directory || entry.kind == EntryKind::directory_link) {
            // A directory the user names is walked, a link to one too; the output tree never.
            if (!(entry.identity == planning.output_identity))
                add_directory(planning, path, output_directory, planning.output_names);
        } else if (entry.kind == EntryKind::regular) {
            const std::string_view kept = keep_text(planning.plan.paths, {path});
            add_file(planning, kept, last_part(kept), output_directory, planning.output_names, entry.bytes);
        } else {
            add_unreadable(planning, path, ENODEV);
        }
    }
    return std::move(planning.plan);
}
