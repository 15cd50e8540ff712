#include "music/nadd.h"

#include <new>

#include "driver/error.h"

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

void add_note(MusicDb& db, const Settings& settings, Console& console, std::uint32_t dt, std::int16_t note,
              std::int16_t channel)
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

void add_special(MusicDb& db, char special)
{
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
