#pragma once
// What the document exports write, given to them a piece at a time: the
// file's meters, keys and tempos, then each printed track and its columns in
// order, each column with the notes the tab shows and when they sound.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "music/timeline.h"

namespace fretscribe {

// A note as the tab shows it: its sounding MIDI note number (after folding),
// and string 1 (the highest) to 6 with its fret; pitch = open string + fret.
struct ShownNote {
    std::int16_t pitch = 0;
    std::int8_t string = 1;
    std::int8_t fret = 0;
};

// One column of the tab: when it starts, when its longest note ends (its
// note-off, or the track's end), and what it shows, highest string first.
// A column that shows nothing still comes, for its time.
struct ScoreColumn {
    std::uint64_t onset = 0;
    std::uint64_t end = 0;
    std::vector<ShownNote> notes;
};

struct ScorePart {
    std::string name;                     // the track's name text, or "Track N"
    int number = 1;                       // as "Track N:" numbers it
    int program = -1;                     // its first program change (0 to 127), or -1
    int channel = 1;                      // its first note's MIDI channel, 1 to 16
    std::array<std::int16_t, 6> tuning{}; // open strings, lowest first, as MIDI note numbers
    std::uint64_t end = 0;                // the track's end
};

// The grid onsets and durations are rounded to: each value divides a quarter
// note into that many equal steps (4: sixteenths; 3: eighth-note triplets).
struct Grid {
    std::vector<int> divisions{4, 3};
};

} // namespace fretscribe
