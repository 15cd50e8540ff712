/*
 * Opens the track record that the inline add_note then fills, marks the last stored note and
 * counts tracks left without any.
 */
#include "music/nadd.h"

#include <new>

#include "base/error.h"

namespace fretscribe {

void add_track(MusicDb& db, Console& console)
{
    const bool first = db.music_db.empty();
    try {
        db.music_db.emplace_back();
    } catch (const std::bad_alloc&) {
        end_error(console, first ? "Memory exhausted!" : "Memory Exhausted!");
    }
    db.current_track = &db.music_db.back();
}

void add_special(MusicDb& db, char special)
{
    // The note may belong to an earlier track; a later mark replaces the one it carries.
    if (db.current_atom != nullptr) db.current_atom->set_special(special);
}

std::int16_t empty_tracks(const MusicDb& db)
{
    std::int16_t count = 0;
    for (const track_node& track : db.music_db) {
        if (track.atoms.empty()) count = static_cast<std::int16_t>(count + 1);
    }
    return count;
}

} // namespace fretscribe
