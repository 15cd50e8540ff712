#pragma once
// How one column's set of pitches can be fingered by one hand: the most of it
// that distinct strings can show with the fretted notes within four frets,
// the hand positions from which that can be played, and the fingering from
// each. A general search serves every set; most chords of up to six pitches
// take a short way that gives the same answers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fingering/playable_state.h"
#include "fingering/tunings.h"

namespace fretscribe {

// Hand positions 1 to 17 by index 0 to 16: position p reaches frets p to p + 4.
// Index 17 stands for open strings alone.
inline constexpr std::size_t fingering_positions = 17;
inline constexpr std::uint8_t open_position = fingering_positions;

// A set's choices packed in 32 bits: bits 0 to 16, the positions from which
// a fingering of the best rank can be played with a fretted note; bit 17,
// open strings alone play one; bits 24 to 31, the best rank. A fingering's
// rank is 4 * the pitches it shows + 2 if it shows the highest + 1 if the
// lowest.
inline constexpr std::uint32_t open_bit = 1U << fingering_positions;
inline constexpr std::uint32_t position_bits = open_bit - 1;
inline constexpr int rank_shift = 24;

// The pitch of every note number and the note of every pitch, for the run's
// strings; with `fold`, a note is folded by octaves as the nearest fret folds it.
void prepare_pitches(PlayableTables& tables, bool fold, const StringVectors& strings);

std::uint32_t search_choices(const PitchKey& key, const PlayableTables& tables, const StringVectors& strings);

// The fingering of the rank in `choices` from `position` whose frets, read
// from the highest string down with an unplayed string after every fret,
// come first.
StringFrets search_fingering(const PitchKey& key, const PlayableTables& tables, const StringVectors& strings,
                             std::uint32_t choices, std::uint8_t position);

// A set of at most six pitches, the lowest first.
struct SmallChord {
    std::array<std::uint8_t, 6> pitches{};
    std::size_t count = 0;
};

std::optional<SmallChord> small_chord(const PitchKey& key);

// search_choices for a chord of up to three pitches, or one of up to six
// that some position shows whole, unless open strings alone show a best
// set; nothing for any other.
std::optional<std::uint32_t> small_chord_choices(const SmallChord& chord, const PlayableTables& tables);

// search_fingering for a chord of at most six pitches, of the rank its
// choices give, from a position they allow, with the pitch each string
// sounds. Which string takes which pitch is kept in `kept_strings` by the strings
// each pitch can take there: chords met from their positions come to few of
// those.
ShownFingering small_chord_fingering(const SmallChord& chord, std::uint32_t rank, const PlayableTables& tables,
                                     std::vector<KeptStrings>& kept_strings, const StringVectors& strings,
                                     std::uint8_t position);

} // namespace fretscribe
