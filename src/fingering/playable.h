#pragma once
#include <cstdint>
#include <vector>

#include "base/settings.h"
#include "fingering/hand_model.h"
#include "fingering/placement.h"
#include "fingering/playable_state.h"
#include "fingering/tunings.h"
#include "music/note_store.h"

namespace fretscribe {

// Chooses the strings and frets of a whole track at once, in the columns
// the printers lay out: a hand that sits in a position and moves by clear
// shifts, each column fingered from the hand's position as the model prices
// it (hand_model.h), the track's total least (hand_plan.h). The weights
// are chosen for the track's instrument (hand_weights_for); the state keeps
// the columns' costs for the tracks after, and works out again those that
// other weights change.
void place_track_playable(PlayableState& playable, const Settings& settings, const StringVectors& strings,
                          const NoteStore& notes, TrackPlacement& placement, const HandWeights& weights);

// The columns of a track as the playable fingering sees them: each its
// pitches the strings can play, in order. For the tests.
std::vector<ColumnPitches> playable_columns(PlayableState& playable, const Settings& settings,
                                            const StringVectors& strings, const NoteStore& notes);

} // namespace fretscribe
