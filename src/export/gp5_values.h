#pragma once
// The note values of a Guitar Pro 5 file, from the score's. The format holds
// a whole note down to a 64th, with one dot at most, and tuplets of 3 in 2,
// 5, 6 or 7 in 4 and 9 to 13 in 8. A value it cannot hold becomes the
// fewest it can that last exactly as long, tied together:
//   - a double dot: the dotted value and one of a quarter of it (a
//     double-dotted quarter is a dotted quarter and a 16th);
//   - a breve: two whole notes, a dotted one three, a double-dotted one
//     three and a half note;
// and where no such values exist, the nearest single one:
//   - a value shorter than a 64th: a 64th (a dotted or double-dotted 64th:
//     a dotted 64th);
//   - a tuplet of another ratio: the same value without the tuplet.
// A tuplet keeps its ratio on every value it becomes.

#include <array>
#include <cstddef>

#include "score/score_events.h"

namespace fretscribe {

// One beat's value as the file writes it.
struct Gp5Value {
    int duration = 0; // -2 a whole note, -1 a half, 0 a quarter ... 4 a 64th
    bool dotted = false;
    int tuplet = 0; // the number of notes in the tuplet, 0 for none
};

struct Gp5Values {
    std::array<Gp5Value, 4> values{};
    std::size_t count = 0;
};

Gp5Values gp5_values(const NoteValue& value);

} // namespace fretscribe
