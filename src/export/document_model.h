#pragma once
// What both documents are written from: the file, each printed track as a
// part, and each of its notes with its time and where the fingering put it.
// The driver hands them over a part at a time; each writer takes them alike
// (begin, then per part begin_part, add_note for every note, end_part, then end).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fingering/placement.h"
#include "music/lyric_sources.h"
#include "music/music_db.h"
#include "score/swing.h"

namespace fretscribe {

struct DocumentFile {
    std::string_view name;
    std::uint32_t type = 0;
    std::uint32_t division = 0;
    std::uint32_t tracks = 0;
    std::string_view fingering;
    std::int16_t string_channels = 0; // string 1's channel with --string-channels, else 0
};

// The key a part starts in.
struct DocumentKey {
    int fifths = 0; // sharps above 0, flats below
    bool minor = false;
    bool estimated = false; // from the part's pitches, the file stating no key
};

struct DocumentPart {
    int number = 1;                     // as "Track N:" numbers it
    std::string name;                   // the track's name text, or "Track N"
    const TrackTexts* texts = nullptr;  // all its texts
    int program = -1;                   // its first program change (0 to 127), or -1
    int channel = 1;                    // its first note's MIDI channel, 1 to 16
    std::vector<std::int16_t> tuning;   // open strings, lowest first, as MIDI note numbers
    std::uint64_t end = 0;              // the track's end
    std::optional<std::int16_t> octave; // how far --octave moved its notes, when given
    std::optional<std::int16_t> capo;   // the capo's fret, when given (the tuning is without it)
    DocumentKey key;
    std::vector<TickRange> swung; // a score's: its track's swung passages (score/swing.h)
    bool plays_chords = false;    // it shows chord symbols (see score/chord_changes.h)
    LyricSources lyrics;          // the tracks whose lyrics it sets
};

// A note of a part, in the track's order; a new column number starts a column.
struct DocumentNote {
    std::uint64_t onset = 0;    // in ticks from the track's start
    std::uint64_t duration = 0; // to its note-off, or the track's end
    std::int16_t note = 0;      // as the file holds it
    std::int16_t channel = 1;
    char mark = ' ';
    std::uint8_t velocity = 0;
    std::uint32_t column = 0; // from 1
    NotePlacement placement;
    // The pitch it sounds at: when shown, the open string and the fret;
    // else the file's note, folded as the fingering folded it (-f).
    std::int16_t pitch = 0;
};

} // namespace fretscribe
