#pragma once
// The pitch wheel and the controllers a technique is found from, kept in the
// current track's performance table as the track is read with times kept.

#include <cstdint>

#include "midi/reader_state.h"
#include "music/music_db.h"

namespace fretscribe {

// A track begins: no channel has a parameter chosen for its data entry.
void start_track_performance(ReaderState& reader);

// A pitch wheel event of `channel` (1 to 16), its two data bytes as read.
void wheel_moved(const ReaderState& reader, MusicDb& db, std::int16_t channel, std::int16_t low, std::int16_t high);

// A control change: modulation and portamento are kept; the registered
// parameter 0, the bend range, is followed through its data entry.
void control_changed(ReaderState& reader, MusicDb& db, std::int16_t channel, std::int16_t number, std::int16_t value);

} // namespace fretscribe
