#include "export/input_plan.hpp"

#include <cerrno>

#include "platform/directory_listing.hpp"

namespace {

struct Planning {
    InputPlan plan;
    FileIdentity output_identity;
    bool sizes_wanted = true;
    std::map<std::string, TakenNames, std::less<>> taken;  // by output directory
};

std::string joined(std::string_view directory, std::string_view name)
{
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path.append(directory);
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    path.append(name);
    return path;
}

std::string_view last_part(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void add_unreadable(Planning& planning, const std::string& path, int error)
{
    ExportJob job;
    job.kind = JobKind::unreadable;
    job.source = path;
    job.error = error;
    planning.plan.jobs.push_back(std::move(job));
}

// The file goes to output_directory, whose names taken so far are taken.
void add_file(Planning& planning, std::string path, const std::string& output_directory, TakenNames& taken,
              std::uint64_t bytes)
{
    ExportJob job;
    job.source = std::move(path);
    job.bytes = bytes;
    job.output = joined(output_directory, take_text_name(taken, last_part(job.source)));
    job.folder = joined(output_directory, take_folder_name(taken, last_part(job.source)));
    planning.plan.bytes += bytes;
    planning.plan.jobs.push_back(std::move(job));
}

// Every regular file below the directory, in byte order; hidden entries, links
// to directories and the output tree are passed over.
void add_directory(Planning& planning, const std::string& path, const std::string& output_directory)
{
    std::vector<ListedEntry> entries;
    if (!list_directory(path.c_str(), entries, planning.sizes_wanted)) {
        add_unreadable(planning, path, errno);
        return;
    }
    // A map's entries stay where they are as others are added below.
    TakenNames& taken = planning.taken[output_directory];
    for (const ListedEntry& entry : entries) {
        if (entry.name.front() == '.')
            continue;
        std::string below = joined(path, entry.name);
        if (entry.kind == EntryKind::regular) {
            add_file(planning, std::move(below), output_directory, taken, entry.bytes);
        } else if (entry.kind == EntryKind::directory && !(entry.identity == planning.output_identity)) {
            const std::string folder = take_folder_name(taken, entry.name);
            add_directory(planning, below, joined(output_directory, folder));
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
                add_directory(planning, path, output_directory);
        } else if (entry.kind == EntryKind::regular) {
            add_file(planning, path, output_directory, planning.taken[output_directory], entry.bytes);
        } else {
            add_unreadable(planning, path, ENODEV);
        }
    }
    return std::move(planning.plan);
}
