#pragma once
// A run with --out-dir: every file named on the line, and every MIDI file in
// the folders named, converted with the same options as a run on that file
// alone, several at once, each into a file of its own; a file that fails is
// reported and the rest go on.

#include <string>
#include <vector>

namespace fretscribe {

struct Program;

// Whether the line asks for a run of many files (--out-dir, or --jobs, which
// is refused without it).
bool names_corpus(const std::vector<std::string>& args);

// Converts the files, then writes the summary. Refuses the options that go
// with one file only, and outputs that would collide or overwrite an input,
// before anything is written. Ends the run with a FatalExit when a file
// failed.
void convert_corpus(Program& g, const std::vector<std::string>& args);

} // namespace fretscribe
