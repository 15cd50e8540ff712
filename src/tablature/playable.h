#pragma once
#include <cstdint>
#include <vector>

#include "driver/console.h"
#include "driver/settings.h"
#include "music/music_db.h"
#include "tablature/note_placement.h"
#include "tablature/playable_state.h"
#include "tablature/printer_state.h"
#include "tablature/tunings.h"

namespace fretscribe {

// Prints the track of db at index ptrack as print_track does, in the same
// columns, bars and lines, but with the strings and frets of the whole track
// chosen at once: each column shows as many of its pitches as one hand can
// hold, and the hand moves as little as it can over the track. A track that
// leaves notes out says how many after its last block.
void print_track_playable(PrinterState& printer, PlayableState& playable, const MusicDb& db, const Settings& settings,
                          const StringVectors& strings, Console& console, std::uint32_t division,
                          std::int64_t ptrack);

// Lays the track out as print_track_playable does, its lines going to the
// console, and keeps where each note went.
void place_track_playable(PrinterState& printer, PlayableState& playable, const MusicDb& db, const Settings& settings,
                          const StringVectors& strings, Console& console, std::uint32_t division, std::int64_t ptrack,
                          std::vector<NotePlacement>& placements);

} // namespace fretscribe
