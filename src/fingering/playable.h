#pragma once
#include <cstdint>

#include "base/settings.h"
#include "fingering/placement.h"
#include "fingering/playable_state.h"
#include "fingering/track_plan.h"
#include "fingering/tunings.h"
#include "music/note_store.h"

namespace fretscribe {

// Plans the hand over a track without placing its notes: each column's rank
// and hand position, as place_track_playable fingers it. The plan lives in
// `playable` until the next track is planned; for a column no string plays,
// its entry means nothing. The track must have notes.
const TrackPlan& plan_track_playable(PlayableState& playable, const Settings& settings, const StringVectors& strings,
                                     const NoteStore& notes);

// Chooses the strings and frets of a whole track at once, in the columns
// the printers lay out: each column shows as many of its pitches as one hand
// can hold, and the hand moves as little as it can over the track.
void place_track_playable(PlayableState& playable, const Settings& settings, const StringVectors& strings,
                          const NoteStore& notes, TrackPlacement& placement);

} // namespace fretscribe
