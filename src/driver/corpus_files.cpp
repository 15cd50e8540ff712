#include "driver/corpus_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <numeric>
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

// A folder's MIDI files below it. Entries are taken by name, whatever they
// point at (a dangling link is a file that fails, not one left out); links
// to folders are not followed.
std::string find_in_folder(const std::string& folder, CorpusPlan& plan)
{
    const std::size_t first = plan.size();
    // The part after the folder's name and its separator is mirrored.
    const std::string prefix = (fs::path(folder) / "").string();
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_directory(status) || !has_midi_extension(it->path())) continue;
        const std::string path = it->path().string();
        plan.add(path, path.size() - prefix.size());
    }
    if (ec) return format_text<"Can't search folder '%s': %s.">(folder, ec.message());
    plan.sort_from(first);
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
std::string check_outputs(const CorpusPlan& plan)
{
    std::vector<std::uint32_t> order(plan.size());
    std::iota(order.begin(), order.end(), 0U);
    // Stable: the first of two files named alike is the one listed first.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return plan.stem(a) < plan.stem(b); });
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (plan.stem(order[i - 1]) != plan.stem(order[i])) continue;
        return format_text<"'%s' and '%s' would both be written to '%s'.">(
            plan.input(order[i - 1]), plan.input(order[i]), plan.output(order[i]).string());
    }
    // Outputs there already are few, most often none: each input is looked
    // for among them.
    std::map<FileIdentity, std::size_t> existing;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        FileIdentity identity;
        if (identify(plan.output(i), identity)) existing.emplace(identity, i);
    }
    if (existing.empty()) return "";
    for (std::size_t i = 0; i < plan.size(); ++i) {
        FileIdentity identity;
        if (!identify(std::string(plan.input(i)), identity)) continue;
        const auto found = existing.find(identity);
        if (found != existing.end())
            return format_text<"Output file '%s' is a MIDI file being read.">(plan.output(found->second).string());
    }
    return "";
}

} // namespace

CorpusPlan::CorpusPlan(fs::path out_dir, std::string_view extension)
    : out_dir_(std::move(out_dir)), extension_(extension)
{
}

void CorpusPlan::add(std::string_view path, std::size_t mirrored)
{
    const std::string_view part = path.substr(path.size() - mirrored);
    const std::size_t extension = fs::path(part).extension().string().size();
    entries_.push_back({paths_.size(), static_cast<std::uint32_t>(path.size()), static_cast<std::uint32_t>(mirrored),
                        static_cast<std::uint32_t>(mirrored - extension)});
    paths_.append(path);
}

void CorpusPlan::sort_from(std::size_t first)
{
    std::sort(
        entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end(), [&](const Entry& a, const Entry& b) {
            return std::string_view(paths_).substr(a.at, a.length) < std::string_view(paths_).substr(b.at, b.length);
        });
}

std::string_view CorpusPlan::input(std::size_t index) const
{
    const Entry& entry = entries_[index];
    return std::string_view(paths_).substr(entry.at, entry.length);
}

std::string_view CorpusPlan::stem(std::size_t index) const
{
    const Entry& entry = entries_[index];
    return std::string_view(paths_).substr(entry.at + entry.length - entry.mirrored, entry.stem);
}

fs::path CorpusPlan::output(std::size_t index) const { return out_dir_ / (std::string(stem(index)) + extension_); }

bool has_midi_extension(const fs::path& name)
{
    const std::string extension = lower(name.extension().string());
    return extension == ".mid" || extension == ".midi" || extension == ".kar";
}

CorpusPlan plan_corpus(const std::vector<std::string>& named, const fs::path& out_dir, std::string_view extension)
{
    CorpusPlan plan(out_dir, extension);
    for (const std::string& name : named) {
        std::error_code ec;
        if (!fs::is_directory(name, ec)) {
            plan.add(name, fs::path(name).filename().string().size());
            continue;
        }
        plan.error = find_in_folder(name, plan);
        if (!plan.error.empty()) return plan;
    }
    plan.error = check_outputs(plan);
    return plan;
}

} // namespace fretscribe
