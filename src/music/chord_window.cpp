#include "music/chord_window.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>
#include <utility>

namespace fretscribe {

namespace {

constexpr std::uint64_t longest_time = std::numeric_limits<std::uint32_t>::max();

std::uint32_t saturated(std::uint64_t ticks) { return static_cast<std::uint32_t>(std::min(ticks, longest_time)); }

// The greatest common divisor of the times between onsets within a track; 0
// when no track has two onsets apart.
std::uint32_t onset_grid(const MusicDb& db)
{
    std::uint32_t grid = 0;
    for (const track_node& track : db.music_db) {
        bool first = true; // the time before a track's first note is no step between onsets
        for (const stored_note note : track.atoms) {
            if (!first && note.dt != 0) {
                grid = std::gcd(grid, note.dt);
                if (grid == 1) return grid; // nothing finer is left to find
            }
            first = false;
        }
    }
    return grid;
}

void join_track(track_node& track, std::uint32_t window)
{
    // Times are only kept for a document; the text has none to move.
    const bool timed = track.durations.size() == track.atoms.size();
    NoteStore joined;
    std::uint64_t onset = 0;   // of the note, as read
    std::uint64_t start = 0;   // the first onset of its column, as read
    std::uint64_t written = 0; // the onset the column is given
    std::uint64_t before = 0;  // the onset given to the note before
    bool first = true;
    std::size_t index = 0;
    for (const stored_note note : track.atoms) {
        onset += note.dt;
        if (first || onset - start > window) {
            start = onset;
            // A time between columns stays within 32 bits, as read: the
            // column may then start a little early, never later.
            written = std::min(onset, before + longest_time);
        }
        first = false;
        atom_node& atom = joined.push_back(static_cast<std::uint32_t>(written - before), note.note, note.channel);
        atom.set_special(note.special);
        before = written;
        if (timed) track.durations[index] = saturated(track.durations[index] + (onset - written));
        ++index;
    }
    track.atoms = std::move(joined);
}

} // namespace

std::uint32_t automatic_chord_window(const MusicDb& db, std::uint32_t division)
{
    const std::uint32_t sixty_fourth = division / 16;
    const std::uint32_t finest_grid = std::max<std::uint32_t>(2, division / 64);
    const std::uint32_t grid = onset_grid(db);
    const std::uint32_t step = grid >= finest_grid && grid < sixty_fourth ? grid : sixty_fourth;
    return step == 0 ? 0 : step - 1;
}

std::uint32_t chord_window(const Settings& settings, const MusicDb& db, std::uint32_t division)
{
    switch (settings.chord_window) {
    case ChordWindow::off: return 0;
    case ChordWindow::ticks: return settings.chord_window_ticks;
    case ChordWindow::automatic: return automatic_chord_window(db, division);
    }
    return 0;
}

void join_near_onsets(MusicDb& db, std::uint32_t window)
{
    if (window == 0) return;
    for (track_node& track : db.music_db) join_track(track, window);
    // It pointed into a store now replaced, and reading, its only user, is over.
    db.current_atom = nullptr;
}

} // namespace fretscribe
