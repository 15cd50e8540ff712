#pragma once
#include <cstdint>
#include <vector>

#include "driver/console.h"
#include "driver/settings.h"
#include "music/music_db.h"
#include "tablature/note_placement.h"
#include "tablature/printer_state.h"
#include "tablature/tunings.h"

namespace fretscribe {

// Prints the track of db at index ptrack (from 0) under its heading as
// tablature, with a bar every four quarter notes of `division` ticks; a track
// without notes prints nothing.
void print_track(PrinterState& printer, const MusicDb& db, const Settings& settings, const StringVectors& strings,
                 Console& console, std::uint32_t division, std::int64_t ptrack);
// Lays the track out as print_track does, its lines going to the console,
// and keeps where each note went.
void place_track(PrinterState& printer, const MusicDb& db, const Settings& settings, const StringVectors& strings,
                 Console& console, std::uint32_t division, std::int64_t ptrack,
                 std::vector<NotePlacement>& placements);
// Puts one note into the line, after a bar column when a bar has passed. Returns 1.
std::int16_t add_line(PrinterState& printer, const Settings& settings, const StringVectors& strings, Console& console,
                      std::uint32_t division, std::int16_t note, std::int16_t channel, char special,
                      std::uint32_t dt);

} // namespace fretscribe
