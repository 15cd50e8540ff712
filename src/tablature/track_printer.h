#pragma once
// Printing a stored track as tablature, with the run's fingering: the
// classic one's hand places the notes line by line as they are printed, a
// whole-track fingering's placement is printed as it stands.
#include <cstdint>

#include "base/console.h"
#include "base/settings.h"
#include "fingering/nearest_hand.h"
#include "fingering/placement.h"
#include "fingering/track_fingering.h"
#include "fingering/tunings.h"
#include "music/music_db.h"
#include "tablature/printer_state.h"
#include "tablature/track_heading.h"

namespace fretscribe {

// Prints the track of db at index ptrack (from 0) under its heading as
// tablature, the notes placed by `fingering`, with a bar every four quarter
// notes of `division` ticks; a track without notes prints nothing. With an
// octave, the heading says that the notes were moved by it (the strings
// given are then the moved ones), and with a tuning names it.
void print_track(PrinterState& printer, TrackFingering& fingering, const MusicDb& db, const Settings& settings,
                 const StringVectors& strings, Console& console, std::uint32_t division, std::int64_t ptrack,
                 const TrackHeading& heading);
// Prints a track's heading and tablature as print_track does, in the same
// columns, bars and lines, with the strings and frets a whole-track
// fingering chose (one that plays a column or none of it); a track that
// leaves notes out says how many after its last block.
void print_placed_track(PrinterState& printer, const track_node& track, const TrackPlacement& placement,
                        const Settings& settings, const StringVectors& strings, Console& console,
                        std::uint32_t division, std::int64_t ptrack, const TrackHeading& heading);
// Puts one note into the line with the classic fingering's hand, after a bar
// column when a bar has passed. Returns 1.
std::int16_t add_line(PrinterState& printer, NearestHand& hand, const Settings& settings,
                      const StringVectors& strings, Console& console, std::uint32_t division, std::int16_t note,
                      std::int16_t channel, char special, std::uint32_t dt);

} // namespace fretscribe
