#pragma once
#include <cstdint>

#include "driver/console.h"
#include "driver/settings.h"
#include "music/music_db.h"

namespace fretscribe {

// Opens a new, empty track record at the end of the database.
void add_track(MusicDb& db, Console& console);
// Appends a sounding note to the current track and updates the note range.
void add_note(MusicDb& db, const Settings& settings, Console& console, std::uint32_t dt, std::int16_t note,
              std::int16_t channel);
// Marks the note stored last in the whole database; does nothing before the first note.
void add_special(MusicDb& db, char special);
// The number of track records that hold no note.
std::int16_t empty_tracks(const MusicDb& db);

} // namespace fretscribe
