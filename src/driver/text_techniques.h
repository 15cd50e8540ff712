#pragma once
// The text with --techniques: each track placed whole first, its techniques
// found, then printed with the mark of each column under each block.

#include <cstdint>

#include "base/console.h"
#include "base/settings.h"
#include "fingering/track_fingering.h"
#include "fingering/tunings.h"
#include "music/music_db.h"
#include "tablature/printer_state.h"
#include "tablature/track_heading.h"
#include "technique/performance_view.h"

namespace fretscribe {

// Prints the track as print_track does, in the same bytes but for the line
// of marks each block ends with. The classic fingering's hand places the
// track once to find its techniques and again as the lines are printed, as
// both lay the lines out alike; a whole-track fingering's placement is
// printed as it stands.
void print_track_with_techniques(PrinterState& printer, TrackFingering& fingering, const MusicDb& db,
                                 const FileBendRanges& bend_ranges, const Settings& settings,
                                 const StringVectors& strings, Console& console, std::uint32_t division,
                                 std::int64_t ptrack, const TrackHeading& heading);

} // namespace fretscribe
