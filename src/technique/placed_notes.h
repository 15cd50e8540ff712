#pragma once
// A placed track's notes as the technique step reads them: each note's
// time, channel and loudness from the store, its string and fret from the
// fingering's placement.

#include <vector>

#include "fingering/placement.h"
#include "music/music_db.h"
#include "technique/technique_rule.h"

namespace fretscribe {

// By note, in the track's order; a note the placement does not show has no
// string. The track keeps its times (MusicDb::keep_times).
std::vector<TechniqueNote> technique_notes(const track_node& track, const TrackPlacement& placement);

} // namespace fretscribe
