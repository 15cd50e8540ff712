#pragma once
// Moving a track's notes by octaves (--octave), and the rule that chooses
// the octave: a General MIDI guitar or bass sounds an octave below the
// strings the tunings name, so a track moves up one unless another octave
// clearly shows more of its notes.

#include <array>
#include <cstdint>
#include <span>

#include "base/settings.h"
#include "fingering/tunings.h"
#include "music/note_store.h"

namespace fretscribe {

inline constexpr std::int16_t lowest_octave = -3;
inline constexpr std::int16_t highest_octave = 3;
inline constexpr std::size_t octave_count = highest_octave - lowest_octave + 1;

// The strings a track moved by `octave` octaves is placed on: as -t does,
// moving the notes up is moving the played strings down, so the tab's
// frets are those of the moved notes while each note keeps its pitch.
StringVectors moved_strings(const StringVectors& strings, std::int16_t octave);

// How many of a track's notes have each note number; with `without_drums`,
// of those not on channel 10.
using NoteCounts = std::array<std::uint64_t, 256>;
NoteCounts count_notes(const NoteStore& notes, bool without_drums = false);

// How many of the counted notes a string plays (after folding with -f) at a
// fret from 0 to 21.
std::uint64_t notes_on_fretboard(const NoteCounts& counts, const Settings& settings, const StringVectors& strings);

// The notes a track (or tracks played on one instrument) shows at each
// octave, from -3 (index 0) to 3.
using ShownByOctave = std::array<std::uint64_t, octave_count>;

// The weights of the octave rule; the manual page gives their reasons.
struct OctaveRule {
    std::int16_t general_midi = 1; // the octave General MIDI's guitars and basses sound below the strings
    // How many more notes, in hundredths of all the notes, another octave
    // must show to be taken instead.
    std::uint64_t clearly_more_percent = 2;
};

// The octave for notes that show as `shown` says: the General MIDI octave,
// unless another shows more than clearly_more_percent of `notes` more; then
// the one that shows the most, a tie going to the nearest to the General
// MIDI octave, the higher first.
std::int16_t automatic_octave(const ShownByOctave& shown, std::uint64_t notes, const OctaveRule& rule = {});

// The notes on the fretboard at each octave, on `strings`.
ShownByOctave shown_by_octave(const NoteCounts& counts, const Settings& settings, const StringVectors& strings);

} // namespace fretscribe
