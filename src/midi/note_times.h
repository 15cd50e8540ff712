#pragma once
// Each note's length, kept as a track is read when a document export asks
// for it: from its note on to the note off of its channel and note number,
// or to the end of its track.

#include <cstdint>

#include "midi/reader_state.h"
#include "music/music_db.h"

namespace fretscribe {

void start_note_times(ReaderState& reader);

// The note just stored in the current track starts sounding now, as loud as `velocity`.
void note_started(ReaderState& reader, MusicDb& db, std::int16_t channel, std::int16_t note, std::int16_t velocity);

// A note off (or a note on of velocity 0): the earliest such note sounding ends.
void note_ended(ReaderState& reader, MusicDb& db, std::int16_t channel, std::int16_t note);

// The track has ended: so have the notes still sounding.
void end_note_times(ReaderState& reader, MusicDb& db);

} // namespace fretscribe
