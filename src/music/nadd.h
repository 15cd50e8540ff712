#pragma once
#include <cstdint>
#include <new>

#include "base/console.h"
#include "base/error.h"
#include "base/settings.h"
#include "music/music_db.h"

namespace fretscribe {

// Opens a new, empty track record at the end of the database.
void add_track(MusicDb& db, Console& console);
// Appends a sounding note to the current track and updates the note range.
// Inline: the reading loop calls it for every note, from each of its two forms.
[[gnu::always_inline]] inline void add_note(MusicDb& db, const Settings& settings, Console& console, std::uint32_t dt,
                                            std::int16_t note, std::int16_t channel)
{
    if (note < db.lowest_note) db.lowest_note = note;
    if (note > db.highest_note) db.highest_note = note;
    if (settings.debug) console.output_file->format<"CH = %d.\n">(channel);
    if (db.current_track == nullptr) end_error(console, "Uninitalized track !!!!");
    auto& atoms = db.current_track->atoms;
    try {
        db.current_atom = &atoms.push_back(dt, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(channel));
    } catch (const std::bad_alloc&) {
        end_error(console, "Memory Exhausted!");
    }
}

// Marks the note stored last in the whole database; does nothing before the first note.
void add_special(MusicDb& db, char special);
// The number of track records that hold no note.
std::int16_t empty_tracks(const MusicDb& db);

} // namespace fretscribe
