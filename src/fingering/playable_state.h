#pragma once
// The state of the printer that fingers a whole track at once, in three
// records by how long each lives: tables worked out once a run from its
// strings, what it has worked out for the sets of pitches it met, and its
// plan for the track it is printing. Empty until that printer is used.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fingering/hand_moves.h"
#include "fingering/track_plan.h"

namespace fretscribe {

// A column's distinct pitches that a string can play, one bit each, by their
// order among all the pitches the strings can play (at most 6 x 22).
struct PitchKey {
    std::array<std::uint64_t, 3> bits{};
    bool operator==(const PitchKey& other) const
    {
        // Spelled out: compared as an array, it would cost a call each time.
        return ((bits[0] ^ other.bits[0]) | (bits[1] ^ other.bits[1]) | (bits[2] ^ other.bits[2])) == 0;
    }
    bool empty() const { return (bits[0] | bits[1] | bits[2]) == 0; }
};

// The frets of the six strings (-1: not played).
using StringFrets = std::array<std::int8_t, 6>;

// A fingering as printing uses it: each string's fret and the pitch it
// sounds, a byte a string from the lowest byte up (-1 and 0xFF: not played),
// in a word each, so that one compare finds the string of a note and a
// fingering passes in registers.
struct ShownFingering {
    std::uint64_t frets = ~std::uint64_t{0};
    std::uint64_t pitches = ~std::uint64_t{0};

    std::int8_t fret(std::size_t string) const
    {
        return static_cast<std::int8_t>(static_cast<std::uint8_t>(frets >> (8 * string)));
    }
};
// The two bytes of both words past the six strings, which no note's pitch matches.
inline constexpr std::uint64_t bytes_past_the_strings = 0xFFFFULL << 48;

// What a set of pitches allows, kept by its key (an empty key marks an unused
// slot): bits 0 to 16, the hand positions 1 to 17 from which the best
// fingering can be played; bit 17, open strings alone play it; bits 24 to 31,
// its rank; and the number the run gave those choices.
struct KeptChoices {
    PitchKey key;
    std::uint32_t choices = 0;
    std::uint16_t positions_id = 0;
};

// What a chord allows, kept by a word of its pitches (0 marks an unused
// slot): all of them, for a chord within the lowest 64 pitches; else, for one
// of up to six, their indices and number packed. And the number the run gave
// those choices.
struct KeptSmallChord {
    std::uint64_t chord = 0;
    std::uint32_t choices = 0;
    std::uint16_t positions_id = 0;
};

// The fingering of a set of pitches from one hand position (open_strings: none).
struct KeptFingering {
    PitchKey key;
    std::uint8_t position = 0;
    StringFrets frets{};
};

// The hand's costs before a column, kept every so many columns of the track,
// and how many columns before it had choices without a number.
struct PlanCheckpoint {
    HandCosts costs{};
    std::size_t unnumbered = 0;
};

// What a lone pitch allows, and its fingering from each position (18 of them:
// 17 positions, then open strings alone), worked out the first time it is needed.
struct LonePitch {
    std::uint32_t choices = 0;
    std::uint16_t positions_id = 0;
    std::array<ShownFingering, 18> fingerings{};
    std::uint32_t fingered = 0; // bit p: fingerings[p] is worked out
};

// The string that takes each pitch of a chord's fingering from one position
// (the pitch's index, or 0xFF for none), kept by the strings each pitch can
// take there (byte st, bit i set where string st can take pitch i), the
// number of pitches (bits 48 to 55) and the rank (bits 56 to 63); 0 marks
// an unused slot.
struct KeptStrings {
    std::uint64_t kept_as = 0;
    std::array<std::uint8_t, 6> taken{};
};
inline constexpr int kept_strings_bits = 12;
inline constexpr std::size_t kept_strings_slots = std::size_t{1} << kept_strings_bits;

// Pitches a string can play, and notes that no string can show.
inline constexpr std::size_t playable_pitches = 6 * 22;
inline constexpr std::uint8_t pitch_below_strings = 0xFE; // below the lowest string, not folded
inline constexpr std::uint8_t pitch_out_of_reach = 0xFF;
// 17 hand positions and open strings: nine windows a word, seven bits each.
inline constexpr std::size_t window_lanes = 9;
inline constexpr std::size_t window_lane_bits = 7;
inline constexpr std::size_t window_words = 2;

// Worked out once a run from its settings and strings, for its first track.
struct PlayableTables {
    bool prepared = false;
    std::size_t pitch_count = 0;                             // the distinct pitches the strings can play
    std::array<std::uint8_t, 256> note_pitch{};              // the pitch a note number is shown at, or a mark above
    std::array<std::int16_t, playable_pitches> pitch_note{}; // the note of each such pitch
    std::array<std::array<std::uint8_t, 22>, 6> string_pitch{}; // the pitch of each string and fret
    // The strings that sound each pitch from each hand position, then from
    // open strings alone: a mask of six bits a window.
    std::array<std::array<std::uint64_t, window_words>, playable_pitches> window_strings{};
};

// What the run has worked out for the sets of pitches it met, kept from
// track to track.
struct PlayableCaches {
    std::vector<LonePitch> lone; // by pitch, for the columns of one distinct pitch
    // Fixed in size, indexed by the hash of what its entries are kept by.
    std::vector<KeptStrings> kept_strings;
    std::size_t table_slots = 0;              // the size the tables below are made at
    std::vector<KeptChoices> choices;         // a table indexed by the key's hash
    std::vector<KeptFingering> fingerings;    // likewise, by the key and position
    std::vector<KeptSmallChord> low_chords;   // a table indexed by the hash of the lowest 64 pitches
    std::vector<KeptSmallChord> small_chords; // a table indexed by the hash of the packed pitches
    // Each set of choices the run met, by its number, and a table of the
    // number of each by its hash (an empty slot holds 0).
    std::vector<std::uint32_t> positions_by_id;
    std::vector<std::uint32_t> numbered_choices;
    std::vector<std::uint16_t> numbered_ids;
};

// The plan of the track at hand and the room its stages work in, made
// again for each track.
struct TrackPlanning {
    std::vector<PlanCheckpoint> checkpoints;
    TrackPlan plan;
    std::vector<std::uint32_t> unnumbered; // in order, the choices given no number
    // A segment's hand steps: the positions each allows, and where the hand came from.
    std::vector<std::uint32_t> segment_steps;
    std::vector<HandSources> segment_sources;
    // Where the way back looks up a column's position: the hand's after each
    // step of a segment, then that of the column after the one at hand, and
    // open strings'.
    std::vector<std::uint8_t> position_slots;
};

struct PlayableState {
    PlayableTables tables;
    PlayableCaches caches;
    TrackPlanning track;
};

} // namespace fretscribe
