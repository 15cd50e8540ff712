#include "tablature/chord.h"

#include <array>
#include <cstdint>

namespace fretscribe {

namespace {

constexpr std::size_t chord_count = 48;

// Entry i has root i mod 12 and shape i / 12: major, minor, seventh, minor seventh.
constexpr std::array<std::string_view, chord_count> chord_name{
    " C ", " C#",  " D ", " D#",  " E ", " F ", " F#",  " G ", " G#",  " A ", " A#",  " B ",
    " Cm", "Cm#",  " Dm", "Dm#",  " Em", " Fm", "Fm#",  " Gm", "Gm#",  " Am", "Am#",  " Bm",
    " C7", "C#7",  " D7", "D#7",  " E7", " F7", "F#7",  " G7", "G#7",  " A7", "A#7",  " B7",
    "Cm7", "Cm#7", "Dm7", "Dm#7", "Em7", "Fm7", "Fm#7", "Gm7", "Gm#7", "Am7", "Am#7", "Bm7",
};

// A set of pitch classes, bit k standing for pitch class k (0 is C).
using PitchSet = std::uint16_t;

constexpr std::array<PitchSet, chord_count> make_chord_patterns()
{
    constexpr std::array<std::array<int, 4>, 4> intervals{{
        {0, 4, 7, 0},  // major
        {0, 3, 7, 0},  // minor
        {0, 4, 7, 11}, // seventh, a major seventh above the root
        {0, 3, 7, 11}, // minor seventh
    }};
    std::array<PitchSet, chord_count> patterns{};
    for (std::size_t i = 0; i < chord_count; ++i) {
        const int root = static_cast<int>(i % 12);
        for (const int interval : intervals[i / 12]) {
            patterns[i] = static_cast<PitchSet>(patterns[i] | (1U << ((root + interval) % 12)));
        }
    }
    return patterns;
}

// The chord of every set of pitch classes, as an index into chord_name plus
// one (0 for none): where two patterns were equal the first would win.
constexpr std::size_t pitch_sets = 1U << 12;

constexpr std::array<std::uint8_t, pitch_sets> make_chord_lookup()
{
    const std::array<PitchSet, chord_count> patterns = make_chord_patterns();
    std::array<std::uint8_t, pitch_sets> lookup{};
    for (std::size_t i = chord_count; i-- > 0;) lookup[patterns[i]] = static_cast<std::uint8_t>(i + 1);
    return lookup;
}

constexpr std::array<std::uint8_t, pitch_sets> chord_lookup = make_chord_lookup();

} // namespace

std::string_view get_chord(const TAB_NODE& tn, const StringVectors& strings)
{
    PitchSet scale = 0;
    for (std::size_t i = 0; i < tn.frets.size(); ++i) {
        if (tn.frets[i] == -1) continue;
        const int note = tn.frets[i] + strings.orig_note_vect[i];
        const int pitch_class = ((note % 12) + 12) % 12; // also for a string tuned below note 0
        scale = static_cast<PitchSet>(scale | (1U << pitch_class));
    }
    const std::uint8_t chord = chord_lookup[scale];
    return chord == 0 ? std::string_view("   ") : chord_name[chord - 1U];
}

} // namespace fretscribe
