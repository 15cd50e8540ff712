#pragma once
// Builds the expected output of a `-d -p` run (traces on, printing off) from
// the trace lines each test case expects, and runs a file made with midiwriter
// through the program in this process to compare against it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/expected.h"
#include "support/run_cli.h"

namespace fretscribe::testing {

using Lines = std::vector<std::string>;

// The lines, each followed by a line end.
std::string joined(const Lines& lines);

// A 32-bit value as its four bytes, high byte first, in lower-case hex: "00 00 01 2c".
std::string hex_bytes(std::uint32_t value);

// The traces of the file header: its type, track count and division.
Lines header_traces(const midiwriter::File& file);

// The traces of track `number` from its number to its total time.
Lines track_traces(std::size_t number, std::uint32_t length, const Lines& events, std::int32_t total);

// What one track of a file traces between its header and its end.
struct Expected {
    Lines events;
    std::int32_t total_time = 0;
};

// The traces of `file` up to the end of the tracks that `tracks` describes.
Lines traces_of(const midiwriter::File& file, const std::vector<Expected>& tracks);

// What a `-d -p` run writes when it reads the whole file.
std::string debug_output(const Lines& traces);

// What a `-d` run writes when it stops on `message` after the traces.
std::string debug_failure(const Lines& traces, const std::string& message);

// The whole output of a `-d -p` run that reads every track of `file`.
std::string full_trace(const midiwriter::File& file, const std::vector<Expected>& tracks);

// A format 0 file that holds `track` alone, `division` ticks a quarter note.
midiwriter::File single(const midiwriter::Track& track, std::uint16_t division = 96);

// Runs in process with `options`, then a file name, on `bytes` in memory.
CliResult run_file(const midiwriter::Bytes& bytes, std::vector<std::string> options);

// Runs `file` in process with `-d -p` in front of `options`.
CliResult run_debug(const midiwriter::File& file, std::vector<std::string> options = {});

// A track of `body` alone, its byte count ending inside the last event, and
// what a run traces of it.
struct CutShort {
    const char* body;
    Lines lines;
};

// Runs each case as the first of two tracks, the second one note on channel
// 2, and expects its traces and then the second track read as usual.
void expect_cut_short_tracks(std::span<const CutShort> cases);

} // namespace fretscribe::testing
