#pragma once
// The hand a guitarist plays with, as the playable fingering models it: its
// position (the fret of the index finger, 1 to 21) covers that fret and the
// three above (on a bass, whose frets lie further apart, the two above
// below the fifth fret), and a column's notes are put on strings where the
// hand can reach them. What each choice costs is one function of one
// record of weights; the instrument a track is played on chooses the
// record's values, by one function of it, so that a run's caches of costs
// can tell one set of weights from another by comparing records. The
// manual page gives their reasons.

#include <array>
#include <cstddef>
#include <cstdint>

#include "fingering/placement.h"
#include "fingering/tunings.h"
#include "music/instrument.h"

namespace fretscribe {

inline constexpr std::size_t hand_positions = 21;                  // index p is position p + 1
inline constexpr std::size_t column_strings = StringVectors::most; // room for the most strings

// The weights of the model, in hundredths.
struct HandWeights {
    std::uint32_t left_out = 1300;      // a pitch of the column no string shows
    std::uint32_t stretch = 100;        // a note a fret outside the hand
    std::uint32_t past_span = 1500;     // each fret the column's fretted notes span past four
    std::uint32_t span = 10;            // each fret they span
    std::uint32_t open_string = 30;     // a note on an open string but the lowest
    std::uint32_t open_lowest = 30;     // a note on the lowest open string
    std::uint32_t skipped_string = 150; // a string left out between two the column plays
    std::uint32_t position = 2;         // each fret the hand sits above the first
    std::uint32_t shift = 200;          // a change of hand position
    std::uint32_t shift_fret = 20;      // each fret the hand moves

    bool operator==(const HandWeights&) const = default;
};

// The weights for a track played on `instrument`: an electric guitar's
// price an open string higher, but not the lowest string's, the pedal
// under its riffs; every other instrument takes the defaults. A bass's
// hand is told by its strings (bass_tuning), not by these.
HandWeights hand_weights_for(Instrument instrument);

// A column's distinct pitches that some string plays at a fret from 0 to
// 21, lowest first, at most one a string of the tuning; `dropped` counts
// those beyond that.
struct ColumnPitches {
    std::array<std::uint8_t, column_strings> pitches{};
    std::uint8_t count = 0;
    std::uint8_t dropped = 0;
};

// The frets of the strings (-1: not played, as every entry past the tuning's
// strings), 0 the highest string.
using StringFrets = std::array<std::int8_t, column_strings>;
inline constexpr StringFrets no_frets{-1, -1, -1, -1, -1, -1, -1, -1};

// The least costly way to play `column` from each hand position: the
// pitches it leaves out, the notes outside the hand or on open strings, the
// span of its fretted notes and the height of the hand. The hand covers
// four frets, or where the strings are a bass's (bass_tuning) three from
// positions below the fifth. Of equal ways, the first found putting each
// pitch, lowest first, on the highest string it can.
using PositionCosts = std::array<std::uint32_t, hand_positions>;
using PositionFrets = std::array<StringFrets, hand_positions>;
struct ColumnChoices {
    PositionCosts costs{};
    PositionFrets frets{};
};
ColumnChoices column_choices(const ColumnPitches& column, const StringVectors& strings, const HandWeights& weights);

// What moving the hand between two position indices costs: nothing to stay,
// else a shift and each fret it moves.
std::uint32_t move_cost(std::size_t from, std::size_t to, const HandWeights& weights);

} // namespace fretscribe
