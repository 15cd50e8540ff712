#pragma once
// The fingering of --string-channels: a MIDI guitar sends each string on a
// channel of its own, so a note's channel names its string and only the fret
// is worked out. The player's own choice of string is kept, never improved on.

#include "base/settings.h"
#include "fingering/placement.h"
#include "fingering/tunings.h"
#include "music/note_store.h"

namespace fretscribe {

// Places every note of a track on the string its channel names: string 1
// (the highest) on channel settings.string_channels, the next on the next.
// A note on a channel of no string, or one its string cannot play at a fret
// from 0 to 21, is not shown; of two notes of a column on one string, the
// later one takes it, as the nearest fingering's later note does.
void place_track_on_channels(const Settings& settings, const StringVectors& strings, const NoteStore& notes,
                             TrackPlacement& placement);

} // namespace fretscribe
