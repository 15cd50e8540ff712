#pragma once
// A part's score, built as its notes come and handed to a sink measure by
// measure: the tab's columns rounded to a grid, as note values cut into
// measures. A column is held back only until its quarter note is over and
// the next column's onset says how long it lasts, so memory grows with the
// columns of one quarter note, not of the file.
//
// - Each quarter note's onsets go to one grid (see score/rhythm.h): all of
//   them exactly on points of the grid, as a file written from notation puts
//   them, they stay there; else the straight grid's points (the grid's
//   powers of two), unless a tuplet grid fits them clearly better.
// - A played quarter note's onsets and ends are moved by the track's lag
//   (score/swing.h): a track that lags or leads the file's beat is written
//   on the beat it plays.
// - A column that would land on or before the one before it takes the next
//   point of its grid after that one, so columns never merge. A column from
//   notation lasts to its end on the grid, at least one grid step, and at
//   most to the next column's onset; a played one is written by the rhythm
//   rule: to the next onset, with a staccato mark when it sounds for much
//   less, unless a beat of silence or more follows it, which is a rest. A
//   column without a note to write (ScoreNotes) is a rest for its time.
// - Measures fall as score/meter_layout.h says; a key change takes effect
//   at the first bar line at or after its tick too. A tempo change is handed
//   on where it falls, as an offset into its measure; when there are tempos,
//   the first measure always states the one it starts with. Tempo marks go
//   with the first part alone, as a score prints them.
// - A part starts in its own key, then follows the file's.
// - A swung passage (score/swing.h) covers the measures it starts and ends
//   in, where musicians put its mark: a swing mark at its first, a straight
//   one where it gives way to straight playing. In it, a quarter note of a
//   long-short pair, or of its short note alone, is written as straight
//   eighths (its onsets and the ends inside it straightened, then rounded
//   as any other); real triplets and every other quarter note are written
//   as they would be elsewhere.
// - Each column carries the syllables sung on it, as score/column_lyrics.h
//   sets them.
// - Every part runs to the latest part end, then to the end of its measure.
// - A length no single note shows is several tied pieces, split from a beat
//   at whole beats and inside one at its end. Tuplets carry a bracket over
//   each group: a quarter note's, or a half or a quarter of one's where the
//   group starts inside it. Compound meters (6/8, 9/8, 12/16) go by dotted
//   beats. Tempos of 0 microseconds are left out.

#include <cstdint>
#include <vector>

#include "music/lyric_sources.h"
#include "music/timeline.h"
#include "score/column_lyrics.h"
#include "score/grid_points.h"
#include "score/meter_layout.h"
#include "score/score_events.h"
#include "score/score_grid.h"
#include "score/swing.h"

namespace fretscribe {

// Which notes of a column a score writes: those the tab shows (a column
// showing none is a rest), or every one that sounds.
enum class ScoreNotes : std::uint8_t { shown, sounding };

// What the builder needs of a part besides its notes.
struct ScorePart {
    std::uint64_t end = 0;                // the track's end, in ticks
    ScoreKey key;                         // the key it starts in
    std::vector<TickRange> swung;         // its swung passages, in order
    const LyricSources* lyrics = nullptr; // the syllables it sets under its columns, if any
};

class ScoreBuilder {
public:
    // Throws std::invalid_argument when the timeline's division is 0 or the
    // grid is one ScoreGrid refuses.
    ScoreBuilder(const Timeline& timeline, const Grid& grid, ScoreNotes notes);

    std::uint64_t divisions() const { return grid_.quarter(); } // a quarter note
    // Every part runs to the latest end any part has: each is told before the first begins.
    void include_part_end(std::uint64_t end);

    void begin_part(ScoreSink& sink, const ScorePart& part);
    // A note in the track's order; a new column number starts a column. A
    // note with no pitch to write (none is MIDI's) lengthens its column alone.
    void add_note(std::uint32_t column, std::uint64_t onset, std::uint64_t duration, const ScoreNote* note);
    void end_part();

private:
    struct Meter {
        std::uint64_t start = 0;
        std::uint64_t length = 0; // of a measure
        std::uint64_t beat = 0;   // what notes are grouped by
        int beats = 4;
        int beat_type = 4;
    };
    struct Key {
        std::uint64_t start = 0;
        ScoreKey key;
    };
    struct Tempo {
        std::uint64_t at = 0;
        std::uint32_t microseconds_per_quarter = 500000;
    };
    // A column gathered, waiting for its quarter note's end: onset and
    // latest end in ticks, its notes in beat_notes_.
    struct PendingColumn {
        std::uint64_t onset = 0, end = 0;
        GridPoints::Fit on_grid; // the onset's nearest point of the whole grid
        std::size_t first = 0, count = 0, shown = 0;
        std::size_t lyric = no_lyric; // in beat_lyrics_
    };
    static constexpr std::size_t no_lyric = ~std::size_t{0};

    std::uint64_t nearest_grid_point(std::uint64_t tick) const { return grid_.all().fit(tick).position; }
    std::uint64_t ceil_position(std::uint64_t tick) const;
    std::uint64_t nearest_position(std::uint64_t tick) const;
    void lay_out_meters(const Timeline& timeline);

    void lay_out_swing(const std::vector<TickRange>& passages);
    bool swung_beat();
    void straighten_beat();
    void follow_played_beat();
    void add_column(std::uint64_t lyrics_end);
    void place_beat();
    const GridPoints& beat_points() const;
    void write_column(std::uint64_t limit);
    void fill(std::uint64_t to, const ScoreColumn* column, bool staccato = false);
    TupletBracket bracket_for(std::uint64_t start, const NoteValue& value);
    std::uint64_t bracket_span(std::uint64_t from, const NoteValue& value) const;
    const NoteValue& next_piece(std::uint64_t from, std::uint64_t to) const;
    void open_measure(bool meter_changed);

    std::uint32_t division_;
    ScoreNotes notes_;
    ScoreGrid grid_;
    MeterLayout layout_;          // in divisions
    std::vector<Meter> meters_;   // from the start of the file
    std::vector<Key> keys_;       // each at a bar line
    std::vector<Tempo> tempos_;   // rounded to a division
    std::uint64_t score_end_ = 0; // the latest part end, rounded

    // The part being built.
    ScoreSink* sink_ = nullptr;
    int part_index_ = 0;
    std::uint64_t part_end_ = 0;
    ColumnLyrics lyrics_{nullptr};
    std::uint64_t notes_end_ = 0;     // the latest end of the part's notes, in ticks
    std::size_t meter_ = 0;           // the stretch of measures the cursor is in
    std::size_t key_ = 0, tempo_ = 0; // the next of each to apply
    std::uint64_t measure_start_ = 0;
    std::uint64_t measure_number_ = 0;
    ScoreKey current_key_;
    std::uint64_t cursor_ = 0; // where the pieces handed on reach
    bool have_column_ = false;
    bool have_onset_ = false;
    std::uint64_t last_onset_ = 0;
    std::uint64_t column_onset_ = 0, column_end_ = 0; // the column held back, rounded
    std::uint64_t column_sound_ = 0;                  // how long it sounds, in ticks * quarter
    bool column_exact_ = false;                       // its beat and its end on the grid
    const GridPoints* column_points_ = nullptr;       // its beat's grid
    ScoreColumn column_;
    ColumnLyric column_lyric_; // column_'s, when it has one
    // The columns of the quarter note `beat_` (in ticks / division) not yet placed.
    std::uint64_t beat_ = 0;
    std::vector<PendingColumn> beat_columns_;
    std::vector<ScoreNote> beat_notes_;
    std::vector<ColumnLyric> beat_lyrics_; // of the held columns that have one
    // The part's swung passages, in divisions from bar line to bar line
    // (the last may run to the end); the one the beats have reached, the
    // one the next mark is of, and whether its swing mark is written.
    struct SwungMeasures {
        std::uint64_t start = 0, end = 0;
    };
    std::vector<SwungMeasures> swung_;
    std::size_t swung_beats_at_ = 0, swing_mark_at_ = 0;
    bool swing_marked_ = false;
    BeatTracker beats_heard_{1};  // the columns' onsets, as the swing rule reads them
    std::uint64_t last_beat_ = 0; // the quarter note placed last, and whether it went to tuplets
    bool tuplet_beat_ = false;
    // The tuplet bracket open: its ratio, where its span ends and its unit.
    bool tuplet_open_ = false;
    int tuplet_actual_ = 1, tuplet_normal_ = 1;
    std::uint64_t tuplet_end_ = 0;
    int tuplet_unit_ = quarter_type;
    // The column add_note() gathers: its number, its onset and the latest
    // end of its notes, in ticks, its onset's place on the whole grid, and
    // where its notes start in beat_notes_, and how many the tab shows.
    std::uint32_t gathered_ = 0;
    std::uint64_t gathered_onset_ = 0, gathered_end_ = 0;
    GridPoints::Fit gathered_on_grid_;
    std::size_t gathered_first_ = 0, gathered_shown_ = 0;
};

} // namespace fretscribe
