#pragma once
// Where a part shows chord symbols: only a part that plays chords, and there
// at each chord change, one symbol at most a column. A part plays chords when
// enough of its columns sound one (three pitch classes or more, or a power
// chord); single-note lines, and a melody with a few double stops, show none.
// In such a part a column that names a chord other than the last one shown
// shows its symbol; notes between chords (a bass note, a passing tone, a
// cluster no symbol names) neither show nor end the last one.

#include <cstdint>
#include <optional>

#include "score/chord_symbol.h"

namespace fretscribe {

// The weights of the rule, in one place; the manual page gives their reasons.
struct ChordSymbolRule {
    int chord_pitch_classes = 3;  // a column of this many pitch classes sounds a chord
    int least_share_percent = 25; // of the part's columns with notes shown, that sound one
    int least_chord_columns = 4;  // and never fewer than this many
};

// Whether a column sounds a chord, in the rule's sense.
bool sounds_chord(const ChordColumn& column, const ChordSymbolRule& rule);

// A part's columns counted, as a pass before its notes are written.
class ChordPartCount {
public:
    void add_column(const ChordColumn& column, const ChordSymbolRule& rule);
    bool plays_chords(const ChordSymbolRule& rule) const;

private:
    std::uint64_t columns_ = 0; // with notes shown
    std::uint64_t chords_ = 0;
};

// The chord changes of a part, column by column.
class ChordChanges {
public:
    explicit ChordChanges(bool plays_chords) : plays_chords_(plays_chords) {}
    // Whether any column can show one: a part of no chords gathers none.
    bool plays_chords() const { return plays_chords_; }
    // The chord the column changes to, when it shows a symbol.
    std::optional<ChordName> change_at(const ChordColumn& column);

private:
    bool plays_chords_;
    std::optional<ChordName> last_;
};

} // namespace fretscribe
