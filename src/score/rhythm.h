#pragma once
// How a score writes the rhythm of notes a person played: the rule a
// musician follows when writing down what they hear. Notes from a file
// written from notation sit exactly on the grid and come out as they are;
// the rule applies where the file's times miss it. Its reasons are in the
// manual page (docs/fretscribe.1, MusicXML).

#include <cstdint>

namespace fretscribe {

struct RhythmWeights {
    // A quarter note's onsets go to a tuplet grid only when that puts them
    // at most this share (in percent) as far from their grid points as the
    // straight grid does: a tuplet is a claim the player made on purpose,
    // so it must fit clearly better, not by the width of a tick.
    std::uint64_t tuplet_error_percent = 50;
    // Right after a quarter note of tuplets, a tuplet grid need only fit as
    // well as the straight one: a player keeps a swing or a triplet feel
    // for a passage, and a reader expects it to go on.
    std::uint64_t tuplet_error_percent_after_tuplets = 100;
    // ...and the straight grid misses them by more than this share of a
    // quarter note in all (in 1/1000s): onsets a hair off the straight grid
    // are straight, whatever a tuplet says.
    std::uint64_t tuplet_least_miss_permille = 30;
    // A note that sounds for less than this share (percent) of the value up
    // to the next onset is written as that value with a staccato mark.
    std::uint64_t staccato_percent = 70;
    // Silence of at least this many beats before the next onset is a rest,
    // as it is heard; shorter silence is part of the note before it. Before
    // such a rest, a note inside its beat is written as the beat, or the
    // quarter note, eighth... that it starts and ends in.
    std::uint64_t rest_beats = 1;
};

inline constexpr RhythmWeights rhythm_weights{};

// How far a quarter note's onsets lie from the points of a grid, in all,
// in units where a quarter note is `scale`.
struct GridMiss {
    std::uint64_t straight = 0;
    std::uint64_t tuplet = 0; // of the best tuplet grid
    std::uint64_t scale = 1;
    bool after_tuplets = false; // the quarter note before went to a tuplet grid
};

// The note a column's notes are written as, from its rounded onset.
struct PlayedNote {
    std::uint64_t onset = 0;       // in divisions
    std::uint64_t rounded_end = 0; // its sound's end on the grid, at least a grid step after the onset
    std::uint64_t next_onset = 0;  // the next column's, or never
    std::uint64_t quarter = 1;     // divisions a quarter note
    std::uint64_t beat = 1;        // in divisions
    std::uint64_t into_beat = 0;   // where the onset falls in its beat
    // How long it sounds, in 1/`fine` of a division: its ticks times the
    // divisions a quarter note, `fine` the ticks a quarter note.
    std::uint64_t sound = 0;
    std::uint64_t fine = 1;
};

struct WrittenNote {
    std::uint64_t end = 0;
    bool staccato = false;
};

// The rule, in two parts: whether a quarter note's onsets go to a tuplet
// grid, and where a played note's written value ends.
bool tuplet_beat(const GridMiss& miss, const RhythmWeights& weights = rhythm_weights);
WrittenNote written_note(const PlayedNote& note, const RhythmWeights& weights = rhythm_weights);

} // namespace fretscribe
