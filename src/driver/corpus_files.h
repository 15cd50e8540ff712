#pragma once
// The files a run with --out-dir converts, and where each one's output goes:
// every file named on the line, and every MIDI file in the folders named, in
// an order that does not depend on how the file system lists a folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fretscribe {

struct CorpusFile {
    std::string input;            // as the run on this file alone would name it
    std::filesystem::path output; // under the output folder, its subfolders mirroring the input folder's
};

struct CorpusPlan {
    std::vector<CorpusFile> files;
    std::string error; // why nothing may be converted; empty when all may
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
