#pragma once
// Writes a file whole or not at all: the text goes to a temporary name beside
// it, renamed over the file's name once every byte is on the disk, so that a
// run ended half way, or a disk that fills, leaves no half-written output.

#include <filesystem>
#include <string>
#include <string_view>

namespace fretscribe {

// Writes text to path, making its folders. Returns an error text, empty once
// the file is complete.
std::string write_whole_file(const std::filesystem::path& path, std::string_view text);

} // namespace fretscribe
