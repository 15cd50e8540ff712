#pragma once
// Which texts of a file are its lyrics, and the syllables of a part drawn
// from one or more tracks.
//
// A file's lyrics are its lyric events when any track holds one; else, in a
// karaoke file (one whose text events include one starting "@K", as its
// "@KMIDI KARAOKE FILE" does), its text events; else it has none.

#include <cstddef>
#include <optional>
#include <vector>

#include "music/music_db.h"
#include "music/syllables.h"

namespace fretscribe {

// The kind of the file's lyrics, or none. Read once the whole file is.
std::optional<LyricKind> lyric_kind_of(const MusicDb& db);

// The texts of a track (its index) that hold lyrics of that kind, or null
// when it has none.
const TimedTexts* lyric_texts(const MusicDb& db, std::size_t track, LyricKind kind);

// The tracks whose lyrics a part sets, in track order.
struct LyricSources {
    LyricKind kind = LyricKind::lyric_events;
    std::vector<const TimedTexts*> tracks;
};

// The syllables of every source in order of tick (of one tick, the earlier
// track's first), each track's words its own.
class PartSyllables {
public:
    explicit PartSyllables(const LyricSources& sources);
    std::optional<Syllable> next();

private:
    std::vector<SyllableStream> streams_;
    std::vector<std::optional<Syllable>> ahead_; // each stream's next
};

} // namespace fretscribe
