#pragma once
// Printing a stored track as tablature, with the default fingering note by
// note or with a whole-track fingering's placement.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/console.h"
#include "base/settings.h"
#include "fingering/placement.h"
#include "fingering/playable_state.h"
#include "fingering/tunings.h"
#include "music/music_db.h"
#include "tablature/printer_state.h"
#include "tablature/track_heading.h"

namespace fretscribe {

// Prints the track of db at index ptrack (from 0) under its heading as
// tablature, with a bar every four quarter notes of `division` ticks; a track
// without notes prints nothing. With an octave, the heading says that the
// notes were moved by it (the strings given are then the moved ones), and
// with a tuning names it.
void print_track(PrinterState& printer, const MusicDb& db, const Settings& settings, const StringVectors& strings,
                 Console& console, std::uint32_t division, std::int64_t ptrack, const TrackHeading& heading);
// Prints a track's heading and tablature as print_track does, in the same
// columns, bars and lines, with the strings and frets a whole-track
// fingering chose (one that plays a column or none of it); a track that
// leaves notes out says how many after its last block.
void print_placed_track(PrinterState& printer, const track_node& track, const TrackPlacement& placement,
                        const Settings& settings, const StringVectors& strings, Console& console,
                        std::uint32_t division, std::int64_t ptrack, const TrackHeading& heading);
// Prints the track of db at index ptrack with the strings and frets of the
// whole track chosen at once (place_track_playable), with the weights of its
// instrument.
void print_track_playable(PrinterState& printer, PlayableState& playable, const MusicDb& db, const Settings& settings,
                          const StringVectors& strings, const HandWeights& weights, Console& console,
                          std::uint32_t division, std::int64_t ptrack, const TrackHeading& heading);
// Prints the track of db at index ptrack with each note on the string its
// channel names (place_track_on_channels).
void print_track_on_channels(PrinterState& printer, const MusicDb& db, const Settings& settings,
                             const StringVectors& strings, Console& console, std::uint32_t division,
                             std::int64_t ptrack, const TrackHeading& heading);
// Where print_track puts each note of a track, laid out as it lays the track
// out (the hand starts each line afresh), without printing anything.
void place_track(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                 std::uint32_t division, const NoteStore& notes, TrackPlacement& placement);
// Puts one note into the line, after a bar column when a bar has passed. Returns 1.
std::int16_t add_line(PrinterState& printer, const Settings& settings, const StringVectors& strings, Console& console,
                      std::uint32_t division, std::int16_t note, std::int16_t channel, char special,
                      std::uint32_t dt);

} // namespace fretscribe
