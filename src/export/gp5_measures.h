#pragma once
// A part's measures as a Guitar Pro 5 file holds them, encoded as the score
// hands them on: each measure's beats with their values, notes, ties and
// staccato. A Guitar Pro file is measure-major (every track's measure 1,
// then every track's measure 2...) while the score comes a part at a time,
// so each part's measures are kept as bytes, in order, until the file is
// put together: the memory is that of the encoded beats of the whole score,
// a few bytes a piece (see export/gp5.h), in blocks (export/gp5_blocks.h).
//
// - Each piece is a beat, or the beats export/gp5_values.h makes of its
//   value, tied together; a piece whose column the tab shows no note of is
//   a rest. Notes the tab does not show are left out, as the file is a tab.
// - With --techniques, a shown note's techniques are its effects
//   (export/gp5_effects.h).
// - The first part's sink also writes the measure headers (time signature
//   and key where they change) and its tempo marks: the first mark of the
//   first measure is the song's tempo, and each later one a mix table change
//   on the beat that sounds when it falls, in quarter notes a minute.
// - A part that plays chords has a chord record on the beat that starts
//   each column where the chord changes (export/gp5_chord.h), and the part
//   the lyrics go with has its beats laid out for them (export/gp5_lyrics.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/gp5_blocks.h"
#include "export/gp5_bytes.h"
#include "export/gp5_chord.h"
#include "export/gp5_lyrics.h"
#include "export/gp5_values.h"
#include "score/score_events.h"

namespace fretscribe {

class Gp5Measures : public ScoreSink {
public:
    // `first`: the score's first part, whose sink keeps the headers and
    // tempos. `lyrics`: where its beats are laid out for its syllables, if anywhere.
    Gp5Measures(bool first, Gp5ChordChanges chords, Gp5Lyrics* lyrics)
        : first_(first), headers_out_(headers_), chords_(std::move(chords)), lyrics_(lyrics)
    {
    }

    void open_measure(const MeasureOpening& measure) override;
    void swing(const SwingMark& mark) override;
    void tempo(const TempoMark& mark) override;
    void piece(const ScorePiece& piece) override;
    void close_measure() override;

    std::size_t measure_count() const { return measures_.count(); }
    // The bytes of measure `index` (from 0): its beats, as the file holds them.
    std::string_view measure(std::size_t index) const { return measures_.record(index); }
    const std::string& headers() const { return headers_; } // of the first part
    std::optional<int> song_tempo() const { return song_tempo_; }
    int highest_fret() const { return highest_fret_; }

private:
    void write_header(const MeasureOpening& measure);
    void write_beat(const ScorePiece& piece, const Gp5Value& value, bool first, bool last);

    bool first_;
    Gp5Blocks measures_;
    std::int32_t beats_ = 0; // of the measure open
    std::uint64_t at_ = 0;   // where in it the next piece starts, in divisions
    std::string headers_;
    Gp5Bytes headers_out_;
    std::optional<int> song_tempo_;
    bool swung_ = false; // the measures open are in a swung passage: the header's triplet feel
    // Tempo marks of the measure open not yet on a beat: where, how fast.
    std::vector<std::pair<std::uint64_t, int>> tempos_;
    std::size_t next_tempo_ = 0;
    int highest_fret_ = 0;
    Gp5ChordChanges chords_;
    Gp5Lyrics* lyrics_;
    int fifths_ = 0;                        // the key of the measure open
    const Gp5ChordRecord* chord_ = nullptr; // the chord the piece being written changes to
    // The shown notes of the piece being written by string, the highest
    // first (-1: none), and the bits of the strings they are on.
    std::array<int, 7> frets_{};
    std::array<ScoreNote, 7> notes_{}; // with their techniques
    int strings_ = 0;
};

// The tempo a mark states, in whole quarter notes a minute (at least 1).
int gp5_tempo(const TempoMark& mark);

} // namespace fretscribe
