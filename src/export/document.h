#pragma once
// The run's document: its parts and notes worked out from the stored tracks
// and the fingering's placements, written by either writer.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/console.h"
#include "export/document_model.h"
#include "fingering/placement.h"
#include "fingering/tunings.h"
#include "music/music_db.h"
#include "music/timeline.h"

namespace fretscribe {

// The part a stored track (index from 0) makes.
DocumentPart part_of(const track_node& track, std::uint32_t index, const StringVectors& strings);

// The key a track's part starts in: the file's key signature at its start
// (C major when its first comes later), or when the file has none, the key
// estimated from the time each of the track's pitch classes sounds, a note
// counting for a whole note (4 * `division` ticks) at most.
DocumentKey key_of(const MusicDb& db, const track_node& track, std::uint32_t division);

// Gives each part (parts[p] that of tracks[p]) the lyrics of its track, and
// the first part also those of every track without notes (a karaoke file's
// words track): no part prints such a track, and its words are the song's.
void give_lyrics(const MusicDb& db, const std::vector<std::uint32_t>& tracks, std::vector<DocumentPart>& parts);

// The part a score without a printed track holds, so that it is one that
// readers open: rests, one measure long.
DocumentPart empty_part(const StringVectors& strings);

// Records a part's capo, when given: its tuning becomes that of the strings
// without it, as players tune before they put the capo on.
void put_capo(DocumentPart& part, std::optional<std::int16_t> capo);

// Meters, keys and tempos from every track, in order of time.
Timeline timeline_of(const MusicDb& db, std::uint32_t division);

// Ends the run with an error when the tracks' score would need measures out
// of all proportion to their notes: a score holds every measure up to its
// end, empty ones too.
void refuse_empty_expanse(const MusicDb& db, const Timeline& timeline, const std::vector<std::uint32_t>& tracks,
                          Console& console);

// Gives `writer` each note of the track as the document holds it; `fold`:
// the fingering folded notes into the strings' range (-f).
template <typename Writer>
void add_notes(Writer& writer, const track_node& track, const TrackPlacement& placement, const StringVectors& strings,
               bool fold)
{
    DocumentNote note;
    std::size_t index = 0;
    for (const stored_note stored : track.atoms) {
        note.onset += stored.dt;
        if (!joins_column(stored.dt) || index == 0) ++note.column;
        note.duration = track.durations[index];
        note.note = stored.note;
        note.channel = stored.channel;
        note.mark = stored.special;
        note.velocity = track.velocities[index];
        note.placement = placement.notes[index];
        // Wherever the tab put it, a number above MIDI's is no note to state.
        if (stored.note > highest_midi_note) note.placement = {-1, -1, NotShown::not_midi_note};
        if (note.placement.why_not == NotShown::shown) {
            note.pitch = static_cast<std::int16_t>(
                strings.note_vect[static_cast<std::size_t>(note.placement.string)] + note.placement.fret);
        } else {
            note.pitch = static_cast<std::int16_t>(fold ? folded_pitch(stored.note, strings) : stored.note);
        }
        writer.add_note(note);
        ++index;
    }
}

} // namespace fretscribe
