#pragma once
// The letters the text's technique line (--techniques) shows under the tab's
// columns: one a column, from the techniques of the notes it shows.

#include <span>
#include <vector>

#include "technique/technique_rule.h"
#include "technique/techniques.h"

namespace fretscribe {

// The mark of note `index` of `notes`: `h` or `p` for a hammer-on or a
// pull-off, `/` or `\` for a slide up or down (into it, from the note
// before, or out of it), `b` for a bend or a held pre-bend, `r` for a
// pre-bend let down, `~` for vibrato, in that order where it has several;
// a space for none.
char technique_mark(std::span<const TechniqueNote> notes, const TrackTechniques& techniques, std::size_t index);

// The mark of each column of notes (a column starts with each note that does
// not join the one before, and with the first), from the strongest mark of
// its notes, in the order above.
std::vector<char> column_marks(std::span<const TechniqueNote> notes, const TrackTechniques& techniques);

} // namespace fretscribe
