/*
 * Reduces the notes of a column to one for each string, sorts them from the lowest string up, and
 * sizes the fret window from the fretted notes alone, open strings having no say in it.
 */
#include "score/chord_diagram.h"

#include <algorithm>

namespace fretscribe {

namespace {

// A shape whose highest fret is this or lower is drawn from the nut.
constexpr int frets_shown = 4;

} // namespace

ChordDiagram diagram_of(std::span<const FrameNote> played, int strings)
{
    ChordDiagram diagram;
    diagram.strings = std::min(strings, static_cast<int>(StringVectors::most));
    for (const FrameNote& note : played) {
        if (note.string < 1 || note.string > diagram.strings || note.fret < 0) continue;
        const auto same_string = [&](const FrameNote& kept) { return kept.string == note.string; };
        // One note a string, with strings capped at the array's size, keeps count from running
        // past played.
        if (std::none_of(diagram.played.begin(), diagram.played.begin() + diagram.count, same_string))
            diagram.played[diagram.count++] = note;
    }
    const auto notes = diagram.played.begin() + diagram.count;
    std::sort(diagram.played.begin(), notes,
              [](const FrameNote& a, const FrameNote& b) { return a.string > b.string; });
    int lowest = 0, highest = 0; // of the fretted notes
    for (const FrameNote& note : diagram.notes()) {
        if (note.fret == 0) continue;
        lowest = lowest == 0 ? note.fret : std::min<int>(lowest, note.fret);
        highest = std::max<int>(highest, note.fret);
    }
    // Frets 5 to 7 give first_fret 5 and max(4, 3) = 4 frets; frets 1 to 5 give first_fret 1 and 5
    // frets.
    if (highest > frets_shown) diagram.first_fret = lowest;
    diagram.frets = std::max(frets_shown, highest - diagram.first_fret + 1);
    return diagram;
}

} // namespace fretscribe
