#pragma once
// The tab as a MusicXML 4.0 score, each track a part, written as the score
// (score/score_builder.h) hands it on, measure by measure: its rhythm
// rounded to a grid and cut into measures is the builder's, the XML this
// writer's.
//
// - A part has a notation staff over its TAB staff (Staves::both), or one
//   of them alone. The notation staff is a treble clef an octave below
//   (<clef-octave-change>-1</clef-octave-change>), as guitar music is
//   written, or a bass clef an octave below for strings all below C3, and holds every pitch each column sounds, the
//   ones the strings cannot play too, each once (one below C0, which MusicXML cannot write, an octave or more above);
//   the TAB staff holds the notes the tab shows, with string and fret, and a rest where it shows none of a column.
// - With both, each piece is written on staff 1 in voice 1, then a
//   <backup> of its length, then on staff 2 in voice 5, so that the score
//   streams a piece at a time.
// - Tempo marks are <direction>s with a <metronome> and a <sound tempo>, at
//   their offset into the measure.
// - A swing mark is a <direction> with the words "Swing" and a <sound> of
//   <swing> 2 to 1 on eighths; where straight playing follows, "Straight"
//   and <swing><straight/>.
// - A part that plays chords has a <harmony> with its <frame> before the
//   first note of each column where the chord changes (score/chord_changes.h),
//   over the notation staff when there are two.
// - A quarter note is cut into the builder's divisions. Tuplets carry
//   <time-modification> and a bracket over each group (<tuplet type="start"/
//   "stop">).
// - A column's syllables are a <lyric> under its first note, on the
//   notation staff where the part has one, else on the TAB staff.
//
// Pitches, the staff tuning's and the notes', are MIDI notes 12 to 127, the
// octaves 0 to 9 MusicXML writes: the driver refuses a score of other strings.
//
// Text is written as UTF-8: valid sequences stay, each byte of an invalid one
// becomes U+FFFD, as do the control characters XML 1.0 forbids or
// discourages (tab, line feed and carriage return become spaces).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "base/settings.h"
#include "export/document_model.h"
#include "music/timeline.h"
#include "score/chord_changes.h"
#include "score/chord_diagram.h"
#include "score/score_builder.h"
#include "score/score_events.h"
#include "score/score_grid.h"

namespace fretscribe {

class MusicXmlWriter : private ScoreSink {
public:
    // Throws std::invalid_argument when the timeline's division is 0 or the
    // grid is empty, holds a value below 1 or is finer than a 1024th note.
    MusicXmlWriter(Output& out, const Timeline& timeline, const Grid& grid, Staves staves);

    void begin(const DocumentFile& file,
               const std::vector<DocumentPart>& parts); // the parts in the order begin_part() takes them
    void begin_part(const DocumentPart& part);
    void add_note(const DocumentNote& note); // in the track's order
    void end_part();
    void end();

    // The <divisions> a quarter note is cut into.
    std::uint64_t divisions() const { return builder_.divisions(); }

private:
    void open_measure(const MeasureOpening& measure) override;
    void swing(const SwingMark& mark) override;
    void tempo(const TempoMark& mark) override;
    void piece(const ScorePiece& piece) override;
    void close_measure() override;

    void write_attributes(const MeasureOpening& measure);
    std::string_view notation_clef() const;
    void write_clefs();
    // The TAB staff's lines, one a string, and the tuning of each.
    void write_staff_details();
    void write_capo();
    // Where a note goes: a staff alone, or one of two.
    enum class NoteStaff : std::uint8_t { tab, notation, notation_of_two, tab_of_two };
    template <NoteStaff staff>
    void write_notation(const ScorePiece& piece);
    template <NoteStaff staff>
    void write_tab(const ScorePiece& piece);
    template <NoteStaff staff>
    void write_note(const ScorePiece& piece, const ScoreNote* note, bool chord);
    void write_chord_change(const ScoreColumn& column, int staff); // 0: the part's one staff
    void end_sung_note(const ColumnLyric& lyric);

    void put_number(std::uint64_t value);
    void put_signed(std::int64_t value);
    void put_text(std::string_view text);

    Output& out_;
    Staves staves_;
    ScoreBuilder builder_;
    // The part being written.
    int part_index_ = 0;
    std::vector<std::int16_t> tuning_;
    std::optional<std::int16_t> capo_; // the TAB staff's, when --capo is given
    int fifths_ = 0;                   // its key's
    bool flats_ = false;               // its key's black keys are flats
    ChordChanges chord_changes_{false};
    std::vector<FrameNote> chord_frame_; // the shape of the column written
};

// The General MIDI name of program 0 to 127.
std::string_view general_midi_name(int program);

// `text` as XML character data: escaped, valid UTF-8, no control characters.
std::string xml_text(std::string_view text);

} // namespace fretscribe
