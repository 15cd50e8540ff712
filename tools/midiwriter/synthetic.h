// Large, deterministic, guitar-like MIDI files for benchmarks and stress tests.
#pragma once

#include <cstdint>

#include "midiwriter/midi_writer.h"

namespace midiwriter {

// Format 1, division 480: a tempo track followed by `tracks` music tracks
// (1..65534) sharing `notes` sounding note-ons as evenly as possible. The
// same arguments always give the same bytes. Throws std::invalid_argument
// on a bad track count. With `jitter` each music track is then played as a
// person would (see played.h): onsets up to 3 ticks off, chords strummed 2..6
// ticks a note, notes sounding half their length.
Bytes synthetic_file(std::uint64_t notes, int tracks, std::uint32_t seed = 1, bool jitter = false);

} // namespace midiwriter
