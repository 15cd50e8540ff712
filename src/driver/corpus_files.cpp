#include "driver/corpus_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "base/output.h"

namespace fretscribe {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A folder's MIDI files below it, by their paths relative to it, sorted.
// Entries are taken by name, whatever they point at (a dangling link is a
// file that fails, not one left out); links to folders are not followed.
std::string find_in_folder(const fs::path& folder, std::vector<fs::path>& found)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_directory(status) || !has_midi_extension(it->path())) continue;
        found.push_back(it->path().lexically_relative(folder));
    }
    if (ec) return format_text<"Can't search folder '%s': %s.">(folder.string(), ec.message());
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.generic_string() < b.generic_string(); });
    return "";
}

// The device and inode of a path that exists, to tell one file under two names.
using FileIdentity = std::pair<dev_t, ino_t>;

bool identify(const fs::path& path, FileIdentity& identity)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    identity = {st.st_dev, st.st_ino};
    return true;
}

// Two outputs of one name, or an output that is an input, refused before
// anything is written.
std::string check_outputs(const std::vector<CorpusFile>& files)
{
    std::set<FileIdentity> inputs;
    for (const CorpusFile& file : files) {
        FileIdentity identity;
        if (identify(file.input, identity)) inputs.insert(identity);
    }
    std::map<std::string, const CorpusFile*> outputs;
    for (const CorpusFile& file : files) {
        const std::string name = file.output.lexically_normal().string();
        const auto [at, fresh] = outputs.emplace(name, &file);
        if (!fresh) {
            return format_text<"'%s' and '%s' would both be written to '%s'.">(at->second->input, file.input,
                                                                               file.output.string());
        }
        FileIdentity identity;
        if (identify(file.output, identity) && inputs.contains(identity))
            return format_text<"Output file '%s' is a MIDI file being read.">(file.output.string());
    }
    return "";
}

} // namespace

bool has_midi_extension(const fs::path& name)
{
    const std::string extension = lower(name.extension().string());
    return extension == ".mid" || extension == ".midi" || extension == ".kar";
}

CorpusPlan plan_corpus(const std::vector<std::string>& named, const fs::path& out_dir, std::string_view extension)
{
    CorpusPlan plan;
    for (const std::string& name : named) {
        std::error_code ec;
        if (!fs::is_directory(name, ec)) {
            fs::path output = out_dir / fs::path(name).filename();
            output.replace_extension(extension);
            plan.files.push_back({name, std::move(output)});
            continue;
        }
        std::vector<fs::path> found;
        plan.error = find_in_folder(name, found);
        if (!plan.error.empty()) return plan;
        for (const fs::path& relative : found) {
            fs::path output = out_dir / relative;
            output.replace_extension(extension);
            plan.files.push_back({(fs::path(name) / relative).string(), std::move(output)});
        }
    }
    plan.error = check_outputs(plan.files);
    return plan;
}

} // namespace fretscribe
