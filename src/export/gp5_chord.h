#pragma once
// The chord symbols of a Guitar Pro 5 file: at each chord change of a part
// that plays chords (score/chord_changes.h), the beat that starts the column
// carries a chord record with the symbol's name and the diagram of the shape
// the tab plays it in (score/chord_diagram.h): its first fret, and the fret
// of each string, the highest first, -1 for a string not played.
//
// The record is the format's chord of its later kind, the name doing the
// work: the fields that spell the chord again by root, kind and alterations
// hold what TuxGuitar writes (no root, no kind), as the readers show the
// name; no barre, no fingering.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "score/chord_changes.h"
#include "score/chord_diagram.h"
#include "score/score_events.h"

namespace fretscribe {

inline constexpr std::size_t gp5_chord_size = 107;
using Gp5ChordRecord = std::array<char, gp5_chord_size>;

// The record of a chord's name (cut to the field's 21 bytes) and diagram.
Gp5ChordRecord gp5_chord_record(std::string_view name, const ChordDiagram& diagram);

// A part's chord changes, column by column.
class Gp5ChordChanges {
public:
    Gp5ChordChanges(bool plays_chords, int strings) : changes_(plays_chords), strings_(strings) {}
    // The record of the chord the column changes to, in a key of `fifths`,
    // or null; valid until the next call.
    const Gp5ChordRecord* change_at(const ScoreColumn& column, int fifths);

private:
    ChordChanges changes_;
    int strings_;
    std::vector<FrameNote> frame_; // the shape of the column asked about last
    Gp5ChordRecord record_{};
};

} // namespace fretscribe
