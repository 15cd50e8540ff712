#pragma once
// What the technique step finds on a track's notes: for each note the
// techniques it is played with, and the shape of its bend.

#include <cstdint>
#include <limits>
#include <vector>

namespace fretscribe {

enum class Technique : std::uint8_t {
    bend,                // the string is pushed up while the note sounds
    release,             // and let back down before it ends
    pre_bend,            // pushed up before the note is struck
    vibrato,             // the pitch wobbles around the note
    slide_in_from_below, // the pitch glides up into the note
    slide_in_from_above, // down into it
    slide_out_up,        // the pitch glides away from the note, upwards
    slide_out_down,      // downwards
    slide_from_previous, // the finger slides from the string's note before, portamento joining them
    hammer_on,           // the note sounds by a finger hammered on after the string's note before, lower
    pull_off,            // by a finger pulled off the string's note before, higher
};

class TechniqueSet {
public:
    void add(Technique technique) { bits_ = static_cast<std::uint16_t>(bits_ | bit(technique)); }
    bool has(Technique technique) const { return (bits_ & bit(technique)) != 0; }
    bool empty() const { return bits_ == 0; }
    bool operator==(const TechniqueSet&) const = default;

private:
    static std::uint16_t bit(Technique technique)
    {
        return static_cast<std::uint16_t>(1U << static_cast<unsigned>(technique));
    }
    std::uint16_t bits_ = 0;
};

// A bend in quarter tones above the note (2 a semitone, 4 a full bend), at
// three points: where it starts (above 0 for a pre-bend), its height and
// where it ends (below the height for a release); with the ticks from the
// note's onset where it reaches its height and its end.
struct BendShape {
    std::int16_t start = 0;
    std::int16_t peak = 0;
    std::int16_t end = 0;
    std::uint64_t peak_at = 0;
    std::uint64_t end_at = 0;
    bool operator==(const BendShape&) const = default;
};

inline constexpr std::uint32_t no_note = std::numeric_limits<std::uint32_t>::max();

struct NoteTechniques {
    TechniqueSet techniques;
    std::uint32_t bend = no_note;        // its bend's place in TrackTechniques::bends, when bent
    std::uint32_t joined_from = no_note; // the note a slur or slide joins it from
};

// By note, in the track's order.
struct TrackTechniques {
    std::vector<NoteTechniques> notes;
    std::vector<BendShape> bends;
};

} // namespace fretscribe
