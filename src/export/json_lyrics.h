#pragma once
// A part's lyrics in the JSON document: after its notes, each syllable with
// its tick, its time, its text without the marks, its place in its word and
// the line or paragraph it starts. A part without lyrics has no such key.

#include "base/output.h"
#include "music/lyric_sources.h"
#include "score/time_map.h"

namespace fretscribe {

// `times` null: the file's division is 0, and seconds are null.
void put_lyrics(Output& out, const LyricSources& sources, const TimeMap* times);

} // namespace fretscribe
