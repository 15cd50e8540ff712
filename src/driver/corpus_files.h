#pragma once
// The files a run with --out-dir converts, and where each one's output goes:
// every file named on the line, and every MIDI file in the folders named, in
// an order that does not depend on how the file system lists a folder. A
// corpus may hold a hundred thousand files: their paths are kept in one block
// of text, a few numbers each beside it, and each output's path is made when
// its file's turn comes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fretscribe {

class CorpusPlan {
public:
    CorpusPlan(std::filesystem::path out_dir, std::string_view extension);

    // Adds a file by its path, `mirrored` being the part of it (its end)
    // that is written again under the output folder.
    void add(std::string_view path, std::size_t mirrored);
    // Sorts the files from the index `first` on by their paths.
    void sort_from(std::size_t first);

    std::size_t size() const { return entries_.size(); }
    // As the run on this file alone would name it.
    std::string_view input(std::size_t index) const;
    // Under the output folder, its subfolders mirroring the input folder's,
    // the input's extension replaced.
    std::filesystem::path output(std::size_t index) const;
    // The output's path under the output folder without its extension: two
    // files of one stem would have one output.
    std::string_view stem(std::size_t index) const;

    std::string error; // why nothing may be converted; empty when all may

private:
    struct Entry {
        std::size_t at = 0;         // where its path starts in paths_
        std::uint32_t length = 0;   // of its path
        std::uint32_t mirrored = 0; // the length of the part written again
        std::uint32_t stem = 0;     // the length of that part without its extension
    };
    std::filesystem::path out_dir_;
    std::string extension_;
    std::string paths_;
    std::vector<Entry> entries_;
};

// Whether a folder's entry is taken as a MIDI file: .mid, .midi or .kar in
// any case.
bool has_midi_extension(const std::filesystem::path& name);

// The files the named paths give, each output being its name's stem and
// `extension` (".txt", ".tracks.json", ...). A named folder is searched
// through its subfolders, each found file's output mirroring its place in
// it; a named file (whatever its extension, even one that does not exist)
// goes straight under out_dir. Two outputs of one name, or an output that is
// one of the inputs, make an error.
CorpusPlan plan_corpus(const std::vector<std::string>& named, const std::filesystem::path& out_dir,
                       std::string_view extension);

} // namespace fretscribe
