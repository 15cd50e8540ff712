#pragma once
#include "base/console.h"
#include "base/settings.h"
#include "midi/reader_state.h"
#include "music/music_db.h"

namespace fretscribe {

// Reads the current track's events into db up to the end of its budget, or of
// the file. The file ending inside an event, before the budget is spent, is fatal.
void read_track_events(ReaderState& reader, MusicDb& db, const Settings& settings, Console& console);

} // namespace fretscribe
