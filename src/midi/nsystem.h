#pragma once
#include <cstdint>

#include "base/console.h"
#include "base/settings.h"
#include "midi/reader_state.h"
#include "music/music_db.h"

namespace fretscribe {

// Reads one meta event, positioned after its 0xFF, and keeps the texts in the
// current track of db. Returns 0 after the end-of-track event, 1 after any other.
std::int16_t note_system(ReaderState& reader, MusicDb& db, const Settings& settings, Console& console);

} // namespace fretscribe
