#pragma once
#include <cstdint>

#include "base/settings.h"
#include "fingering/placement.h"
#include "fingering/playable_state.h"
#include "fingering/tunings.h"
#include "music/note_store.h"

namespace fretscribe {

// Chooses the strings and frets of a whole track at once, in the columns
// the printers lay out: each column shows as many of its pitches as one hand
// can hold, and the hand moves as little as it can over the track.
void place_track_playable(PlayableState& playable, const Settings& settings, const StringVectors& strings,
                          const NoteStore& notes, TrackPlacement& placement);

} // namespace fretscribe
