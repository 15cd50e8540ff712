/*
 * Joins a track's notes with their placement in one list, summing the ticks between notes into
 * onsets, so that steps of 0, 480 and 0 give 0, 480 and 480; durations, velocities and placements
 * share one index and need an entry for each note.
 */
#include "technique/placed_notes.h"

#include <cstddef>

namespace fretscribe {

std::vector<TechniqueNote> technique_notes(const track_node& track, const TrackPlacement& placement)
{
    std::vector<TechniqueNote> notes;
    notes.reserve(track.atoms.size());
    std::uint64_t onset = 0;
    std::size_t index = 0;
    for (const stored_note stored : track.atoms) {
        onset += stored.dt;
        const NotePlacement where = placement.notes[index];
        const bool shown = where.why_not == NotShown::shown;
        notes.push_back({onset, track.durations[index], stored.channel, track.velocities[index],
                         shown ? where.string : std::int8_t{-1}, shown ? where.fret : std::int8_t{0}});
        ++index;
    }
    return notes;
}

} // namespace fretscribe
