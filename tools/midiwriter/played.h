// Makes a track sound as a person plays it: chords strummed, onsets a few
// ticks early or late, notes let go early. Files made this way test how a
// reader writes music that nobody quantised.
#pragma once

#include <cstdint>

#include "midiwriter/midi_writer.h"

namespace midiwriter {

struct Playing {
    std::uint32_t seed = 1;
    // Each chord (the note-ons of one channel at one tick) and each note's
    // release move by up to this many ticks either way.
    std::uint32_t onset = 3;
    // Ticks between one note of a chord and the next, in written order.
    std::uint32_t strum_min = 2;
    std::uint32_t strum_max = 6;
    // How much of its written length a note sounds, in percent (1..100).
    std::uint32_t staccato = 100;
};

// The track with its notes moved as `playing` says and every other event at
// its own tick; the end of the track stays last. No tick goes below 0, a note
// sounds at least one tick, and a note is let go by the time its key sounds
// again. The same track and settings always give the same bytes. Throws
// std::invalid_argument on settings out of range and std::runtime_error on a
// body that is not a sequence of complete events.
Track played(const Track& track, const Playing& playing);

} // namespace midiwriter
