#include "midi/note_times.h"

#include <algorithm>
#include <cstddef>

namespace fretscribe {

namespace {

constexpr std::size_t channels = 16;
constexpr std::size_t note_numbers = 256; // a note is a byte, whatever the file holds

ReaderState::Sounding& sounding(ReaderState& reader, std::int16_t channel, std::int16_t note)
{
    const std::size_t key =
        static_cast<std::size_t>((channel - 1) & 15) * note_numbers + (static_cast<std::size_t>(note) & 0xFFU);
    return reader.sounding[key];
}

// Room for the track's times from its first note, so that they do not move
// as they grow: each move copies them into memory the system must clear and
// hand over afresh. A note takes 3 bytes of the track at least; the room is
// kept to a million notes, so that a track whose length claims more bytes
// than the file holds costs little.
void make_room(const ReaderState& reader, track_node& track)
{
    constexpr std::size_t most_notes = std::size_t{1} << 20;
    const auto bytes = static_cast<std::size_t>(std::max(reader.bytes_to_read, std::int32_t{0}));
    const std::size_t notes = std::min(bytes / 3 + 1, most_notes);
    track.durations.reserve(notes);
    track.velocities.reserve(notes);
}

} // namespace

void start_note_times(ReaderState& reader) { reader.sounding.assign(channels * note_numbers, {}); }

void note_started(ReaderState& reader, MusicDb& db, std::int16_t channel, std::int16_t note, std::int16_t velocity)
{
    auto& durations = db.current_track->durations;
    if (durations.empty()) make_room(reader, *db.current_track);
    sounding(reader, channel, note).notes.push_back(static_cast<std::uint32_t>(durations.size()));
    durations.push_back(reader.track_time); // its onset, until it ends
    db.current_track->velocities.push_back(static_cast<std::uint8_t>(velocity & 0xFF));
}

void note_ended(ReaderState& reader, MusicDb& db, std::int16_t channel, std::int16_t note)
{
    ReaderState::Sounding& notes = sounding(reader, channel, note);
    if (notes.first == notes.notes.size()) return; // nothing of it sounds: a stray note off
    std::uint32_t& kept = db.current_track->durations[notes.notes[notes.first++]];
    kept = reader.track_time - kept;
    if (notes.first == notes.notes.size()) {
        notes.notes.clear();
        notes.first = 0;
    }
}

void end_note_times(ReaderState& reader, MusicDb& db)
{
    auto& durations = db.current_track->durations;
    for (ReaderState::Sounding& notes : reader.sounding) {
        for (std::size_t i = notes.first; i < notes.notes.size(); ++i)
            durations[notes.notes[i]] = reader.track_time - durations[notes.notes[i]];
        notes.notes.clear();
        notes.first = 0;
    }
    db.current_track->end = reader.document_time;
}

} // namespace fretscribe
