#pragma once
// Onsets a few ticks apart, as a strum or a played chord leaves them, joined
// into one chord. The stored notes are moved once, after reading, so that the
// tab, both fingerings and both documents see one column for each chord.

#include <cstdint>

#include "base/settings.h"
#include "music/music_db.h"

namespace fretscribe {

// The window --chord-window=auto takes, in ticks: one less than a 64th note
// (the division over 16), or than the grid the file's onsets lie on when that
// is finer. The grid is the greatest common divisor of the times between a
// track's onsets, over every track; it counts from a 256th note up (the
// division over 64, and 2 ticks at least), as finer steps than that are a
// player's unevenness, not a note value.
std::uint32_t automatic_chord_window(const MusicDb& db, std::uint32_t division);

// The window the settings ask for, in ticks: 0 when they ask for none.
std::uint32_t chord_window(const Settings& settings, const MusicDb& db, std::uint32_t division);

// In each track, whatever the channels of its notes: a note whose onset lies
// at most `window` ticks after the first onset of its column joins that
// column, at that onset, and its length grows by as much as its onset moved,
// so that it still ends where it sounds. A window of 0 moves nothing.
void join_near_onsets(MusicDb& db, std::uint32_t window);

} // namespace fretscribe
