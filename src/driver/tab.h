#pragma once
// One whole run of the program, as a function: main is a thin shell around it,
// and the tests, the fuzzer and the benchmark call it the same way.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fretscribe {

// Where a run writes and reads, in the order the run's console takes them.
struct Terminal {
    std::FILE* output = nullptr; // standard output; null captures into captured_output
    std::string* captured_output = nullptr;
    std::FILE* input = nullptr; // standard input for the pause; null reads input_bytes
    std::string_view input_bytes;
    // When set, the MIDI file named on the command line is read from these
    // bytes instead (the name is still the one messages show). Not copied:
    // they must outlive the run.
    std::optional<std::span<const std::uint8_t>> midi_bytes = std::nullopt;
    // Standard error, for the hint after a run; null gives none.
    std::FILE* error_output = nullptr;
};

struct Program;

// The reading phase of a run: the header of the file the settings name, then
// every track it announces, into the store.
void read_midi_file(Program& g);

// Runs the program on args (args[0] being its name). Returns the exit status:
// 0 after a complete run, -1 after a fatal error.
int run_fretscribe(const std::vector<std::string>& args, const Terminal& terminal);

} // namespace fretscribe
