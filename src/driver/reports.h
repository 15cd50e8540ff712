#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/console.h"
#include "base/settings.h"
#include "driver/track_choices.h"
#include "fingering/tunings.h"
#include "midi/reader_state.h"
#include "music/music_db.h"

namespace fretscribe {

// The name of a note number: pitch class, then the octave (60 is "C5").
std::string note_str(std::int16_t note);
// The note a text names: a decimal note number, or a name as note_str writes
// it ("E4", "C#5"); nullopt for anything else. Not checked against 0 to 127.
std::optional<std::int32_t> parse_note(std::string_view text);

// File name (with -d), type and track counts, in front of the tablature.
void print_file_summary(const Settings& settings, const ReaderState& reader, const MusicDb& db, Console& console);
// The lowest and highest note and the -t value that puts the lowest note on
// the open lowest string.
void print_note_range(const MusicDb& db, const StringVectors& strings, Console& console);

// The same for the tracks the text prints, with their notes as --octave
// moves them and against the strings chosen for each: one report for one
// track (or none), else one for each track under its "Track N:" line.
void print_printed_note_ranges(const MusicDb& db, const Settings& settings, const StringVectors& strings,
                               const TrackChoices& choices, Console& console);

} // namespace fretscribe
