#pragma once
// The tab as a MusicXML 4.0 score: each track a part on one six-line TAB
// staff, its columns as notes with string and fret, their rhythm rounded to
// a grid and cut into measures. The document is written as the columns come:
// a column is held back only until its quarter note is over and the next
// column's onset says how long it lasts.
//
// Rounding and measures:
// - Each quarter note's onsets go to one grid (see export/rhythm.h): all of
//   them exactly on points of the grid, as a file written from notation puts
//   them, they stay there; else the straight grid's points (the grid's
//   powers of two), unless a tuplet grid fits them clearly better. A quarter
//   note's columns are held back until the next quarter note's first onset,
//   so memory grows with the columns of one quarter note, not of the file.
// - A column that would land on or before the one before it takes the next
//   point of its grid after that one, so columns never merge. A column from
//   notation lasts to its end on the grid, at least one grid step, and at
//   most to the next column's onset; a played one is written by the rhythm
//   rule: to the next onset, with a staccato mark when it sounds for much
//   less, unless a beat of silence or more follows it, which is a rest. A
//   column that shows no notes is a rest for its time.
// - A meter or key change takes effect at the first bar line at or after its
//   tick, so that every measure holds exactly its time signature. A tempo
//   change is written where it falls, as an offset into its measure; when
//   there are tempos, the first measure always states the one it starts with.
// - A part starts in its own key (DocumentPart::key), then follows the file's.
// - Every part runs to the latest track end, then to the end of its measure.
// - A quarter note is cut into the least common multiple of the grid's steps
//   (and of the notes of a beat type finer than a quarter, so that a 7/16
//   measure is whole). A length no single note shows is several tied notes,
//   split from a beat at whole beats and inside one at its end. Tuplets carry
//   <time-modification> and a bracket over each group (<tuplet type="start"/
//   "stop">): a quarter note's, or a half or a quarter of one's where the
//   group starts inside it.
// - Meters with beats outside 1 to 255 or a beat type that is not a power of
//   two up to 64, and tempos of 0 microseconds, are left out.
//
// Pitches, the staff tuning's and the notes', are MIDI notes 12 to 127, the
// octaves 0 to 9 MusicXML writes: the driver refuses a score of other strings.
//
// Text is written as UTF-8: valid sequences stay, each byte of an invalid one
// becomes U+FFFD, as do the control characters XML 1.0 forbids or
// discourages (tab, line feed and carriage return become spaces).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "export/document_model.h"
#include "export/grid_points.h"
#include "export/length_index.h"
#include "music/timeline.h"

namespace fretscribe {

// The grid onsets and durations are rounded to: each value divides a quarter
// note into that many equal steps (4: sixteenths; 3: eighth-note triplets).
struct Grid {
    std::vector<int> divisions{4, 3};
};

class MusicXmlWriter {
public:
    // Throws std::invalid_argument when the timeline's division is 0 or the
    // grid is empty, holds a value below 1 or is finer than a 1024th note.
    MusicXmlWriter(Output& out, const Timeline& timeline, const Grid& grid);

    void begin(const DocumentFile& file,
               const std::vector<DocumentPart>& parts); // the parts in the order begin_part() takes them
    void begin_part(const DocumentPart& part);
    void add_note(const DocumentNote& note); // in the track's order
    void end_part();
    void end();

    // The <divisions> a quarter note is cut into.
    std::uint64_t divisions() const { return quarter_; }

private:
    // A note as the tab shows it: its sounding MIDI note number, and string
    // 1 (the highest) to the count of strings, with its fret.
    struct ShownNote {
        std::int16_t pitch = 0;
        std::int8_t string = 1;
        std::int8_t fret = 0;
    };

    // One value a single note can show: a type, dots and a tuplet ratio.
    struct NoteValue {
        std::uint64_t length = 0; // in divisions
        int type = 0;             // index into the type names, 0 = 1024th
        int dots = 0;
        int actual = 1; // `actual` notes in the time of `normal`
        int normal = 1;
    };
    // A stretch of measures of one time signature, starting at a bar line.
    struct Meter {
        std::uint64_t start = 0;
        std::uint64_t length = 0; // of a measure
        std::uint64_t beat = 0;   // what notes are grouped by
        int beats = 4;
        int beat_type = 4;
    };
    struct Key {
        std::uint64_t start = 0;
        int fifths = 0;
        bool minor = false;
    };
    struct Tempo {
        std::uint64_t at = 0;
        std::uint32_t microseconds_per_quarter = 500000;
    };

    // A column add_note() gathered, waiting for its quarter note's end:
    // onset and latest end in ticks, its notes in beat_notes_.
    struct PendingColumn {
        std::uint64_t onset = 0, end = 0;
        GridPoints::Fit on_grid; // the onset's nearest point of the whole grid
        std::size_t first = 0, count = 0;
    };
    // Where a tuplet bracket starts and stops.
    struct Bracket {
        bool start = false;
        bool stop = false;
    };
    // Positions, in divisions from the start of the file.
    const GridPoints& points_holding(std::uint64_t position) const; // the first grid with the point
    std::uint64_t nearest_grid_point(std::uint64_t tick) const { return grid_.fit(tick).position; }
    std::uint64_t ceil_position(std::uint64_t tick) const;
    std::uint64_t nearest_position(std::uint64_t tick) const;

    void choose_divisions(const Timeline& timeline, const Grid& grid);
    void lay_out_meters(const Timeline& timeline);
    void lay_out_keys(const Timeline& timeline);
    std::uint64_t bar_at_or_after(std::uint64_t position) const;

    void add_column();
    void place_beat();
    const GridPoints& beat_points() const;
    void write_column(std::uint64_t limit);
    void fill(std::uint64_t to, const std::vector<ShownNote>* notes, bool staccato = false);
    Bracket bracket_for(std::uint64_t start, const NoteValue& value);
    std::uint64_t bracket_span(std::uint64_t from, const NoteValue& value) const;
    void open_measure(bool meter_changed);
    void close_measure();
    void write_attributes(bool first, bool meter_changed, bool key_changed);
    // The TAB staff's lines, one a string, and the tuning of each.
    void write_staff_details();
    void write_capo();
    void write_tempo(const Tempo& tempo, std::uint64_t offset);
    // How a piece of a note is written besides its value.
    struct PieceMarks {
        bool tied_from = false;
        bool tied_to = false;
        bool staccato = false;
        Bracket bracket;
    };
    void write_piece(const NoteValue& value, const std::vector<ShownNote>* notes, const PieceMarks& marks);
    void write_note(const NoteValue& value, const ShownNote* note, bool chord, const PieceMarks& marks);
    const NoteValue& next_piece(std::uint64_t from, std::uint64_t to) const;
    const NoteValue* single_value(std::uint64_t length) const;

    void put_number(std::uint64_t value);
    void put_signed(std::int64_t value);
    void put_text(std::string_view text);

    Output& out_;
    std::uint32_t division_;
    std::uint64_t quarter_ = 1;       // divisions a quarter note
    GridPoints grid_;                 // of all the grid's values
    GridPoints straight_;             // of its powers of two (none when it has none)
    std::vector<GridPoints> tuplets_; // of each of its other values
    std::vector<NoteValue> values_;   // longest first
    LengthIndex value_index_;         // of their lengths
    std::vector<Meter> meters_;       // from the start of the file
    std::vector<Key> keys_;           // each at a bar line
    std::vector<Tempo> tempos_;       // rounded to a division
    std::uint64_t score_end_ = 0;     // the latest track end, rounded

    // The part being written.
    int part_index_ = 0;
    std::vector<std::int16_t> tuning_;
    std::optional<std::int16_t> capo_; // the TAB staff's, when --capo is given
    std::uint64_t part_end_ = 0;
    std::size_t meter_ = 0;           // the stretch of measures the cursor is in
    std::size_t key_ = 0, tempo_ = 0; // the next of each to apply
    std::uint64_t measure_start_ = 0;
    std::uint64_t measure_number_ = 0;
    Key current_key_;
    std::uint64_t cursor_ = 0; // where the written notes reach
    bool have_column_ = false;
    bool have_onset_ = false;
    std::uint64_t last_onset_ = 0;
    std::uint64_t column_onset_ = 0, column_end_ = 0; // the column held back, rounded
    std::uint64_t column_sound_ = 0;                  // how long it sounds, in ticks * quarter_
    bool column_exact_ = false;                       // its beat and its end on the grid
    const GridPoints* column_points_ = &grid_;        // its beat's grid
    std::vector<ShownNote> column_notes_;
    // The columns of the quarter note `beat_` (in ticks / division) not yet placed.
    std::uint64_t beat_ = 0;
    std::vector<PendingColumn> beat_columns_;
    std::vector<ShownNote> beat_notes_;
    std::uint64_t last_beat_ = 0; // the quarter note placed last, and whether it went to tuplets
    bool tuplet_beat_ = false;
    // The tuplet bracket open: its ratio, where its span ends and its unit
    // (a type index, <normal-type>).
    bool tuplet_open_ = false;
    int tuplet_actual_ = 1, tuplet_normal_ = 1;
    std::uint64_t tuplet_end_ = 0;
    int tuplet_unit_ = 0;
    // The column add_note() gathers: its number, its onset and the latest
    // end of its notes, in ticks, its onset's place on the whole grid, and
    // where the notes it shows start in beat_notes_, in the track's order.
    std::uint32_t gathered_ = 0;
    std::uint64_t gathered_onset_ = 0, gathered_end_ = 0;
    GridPoints::Fit gathered_on_grid_;
    std::size_t gathered_first_ = 0;
};

// The General MIDI name of program 0 to 127.
std::string_view general_midi_name(int program);

// `text` as XML character data: escaped, valid UTF-8, no control characters.
std::string xml_text(std::string_view text);

} // namespace fretscribe
