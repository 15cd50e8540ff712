#pragma once
// The classic fingering over a whole track, for the documents: where the
// printer puts each note, worked out without printing.

#include <cstdint>

#include "base/settings.h"
#include "fingering/nearest_hand.h"
#include "fingering/placement.h"
#include "fingering/tunings.h"
#include "music/note_store.h"

namespace fretscribe {

// Where print_track puts each note of a track, laid out as it lays the track
// out, with a bar every four quarter notes of `division` ticks (the hand
// starts each line afresh), without printing anything.
void place_track(NearestHand& hand, const Settings& settings, const StringVectors& strings, std::uint32_t division,
                 const NoteStore& notes, TrackPlacement& placement);

} // namespace fretscribe
