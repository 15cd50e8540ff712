#pragma once
// What a score hands its writer as it is built, measure by measure: a
// measure opens, tempo marks fall in it, pieces of notes and rests fill it,
// it closes. A writer is a sink of these; nothing of a part is kept once
// its piece is handed on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "music/syllables.h"

namespace fretscribe {

// Note types from the shortest: 0 is the 1024th, 8 the quarter, 11 the breve.
inline constexpr int quarter_type = 8;
inline constexpr int note_type_count = 12;

// One value a single note can show: a type, dots and a tuplet ratio.
struct NoteValue {
    std::uint64_t length = 0; // in divisions
    int type = 0;
    int dots = 0;
    int actual = 1; // `actual` notes in the time of `normal`
    int normal = 1;
};

// A note of a column. One the tab shows has its string (1 the highest) and
// fret and sounds at the open string and the fret; one it does not show
// sounds at the file's note (folded with -f, as the fingering tried it).
struct ScoreNote {
    std::int16_t pitch = 0;
    std::int8_t string = 0;
    std::int8_t fret = 0;
    bool shown = false;
};

// The syllables sung on a column, joined (see score/column_lyrics.h).
struct ColumnLyric {
    std::string text;
    Syllabic syllabic = Syllabic::single;
};

// A column of the tab: every note that sounds in it, in the track's order,
// and its lyric.
struct ScoreColumn {
    std::vector<ScoreNote> notes;
    std::size_t shown = 0;              // how many of them the tab shows
    const ColumnLyric* lyric = nullptr; // none: no syllable falls on it
};

struct ScoreKey {
    int fifths = 0; // sharps above 0, flats below
    bool minor = false;
};

struct MeasureOpening {
    std::uint64_t number = 1;
    bool first = false; // of the part: its attributes are all stated
    bool meter_changed = false;
    bool key_changed = false;
    int beats = 4;
    int beat_type = 4;
    ScoreKey key;
};

// Where a swung passage starts (written in straight eighths, played
// long-short) or gives way to straight playing, at the start of a measure.
struct SwingMark {
    bool swung = true;
};

// A tempo, at an offset in divisions into its measure.
struct TempoMark {
    std::uint32_t microseconds_per_quarter = 500000;
    std::uint64_t offset = 0;
};

struct TupletBracket {
    bool start = false;
    bool stop = false;
};

// A piece of a column's notes, or of a rest, one value long. A note longer
// than any value is several pieces tied together.
struct ScorePiece {
    const NoteValue* value = nullptr;
    const ScoreColumn* column = nullptr; // none: a rest
    bool starts_column = false;          // the first piece of its column
    bool tied_from = false;              // notes only: to the piece before
    bool tied_to = false;                // ... and to the next
    bool staccato = false;               // on the piece that ends a played note
    TupletBracket bracket;
    int tuplet_unit = quarter_type; // a tuplet's <normal-type>: `normal` of them fill its bracket
};

class ScoreSink {
public:
    virtual ~ScoreSink() = default;
    virtual void open_measure(const MeasureOpening& measure) = 0;
    virtual void swing(const SwingMark& mark) = 0; // after its measure opens, before its tempo marks
    virtual void tempo(const TempoMark& mark) = 0; // after its measure opens, before its pieces
    virtual void piece(const ScorePiece& piece) = 0;
    virtual void close_measure() = 0;
};

} // namespace fretscribe
