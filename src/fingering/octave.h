#pragma once
// Moving a track's notes by octaves (--octave), and the move that fits a
// track best: General MIDI guitar tracks sound an octave below the strings.

#include <cstdint>
#include <optional>

#include "base/settings.h"
#include "fingering/tunings.h"
#include "music/note_store.h"

namespace fretscribe {

inline constexpr std::int16_t lowest_octave = -3;
inline constexpr std::int16_t highest_octave = 3;

// The strings a track moved by `octave` octaves is placed on: as -t does,
// moving the notes up is moving the played strings down, so the tab's
// frets are those of the moved notes while each note keeps its pitch.
StringVectors moved_strings(const StringVectors& strings, std::int16_t octave);

// The octave from -3 to 3 that puts the most of the notes on the fretboard
// (a string plays the note, folded with -f, at a fret from 0 to 21); of
// those that tie, +1, else the nearest to +1, else the higher.
std::int16_t fitting_octave(const NoteStore& notes, const Settings& settings, const StringVectors& strings);

// The octave --octave moves the track by; none without --octave.
std::optional<std::int16_t> track_octave(const Settings& settings, const StringVectors& strings,
                                         const NoteStore& notes);

} // namespace fretscribe
