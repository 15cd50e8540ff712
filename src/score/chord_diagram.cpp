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
    diagram.strings = strings;
    for (const FrameNote& note : played) {
        if (note.string < 1 || note.string > strings || note.fret < 0) continue;
        const auto same_string = [&](const FrameNote& kept) { return kept.string == note.string; };
        if (std::none_of(diagram.notes.begin(), diagram.notes.end(), same_string)) diagram.notes.push_back(note);
    }
    std::sort(diagram.notes.begin(), diagram.notes.end(),
              [](const FrameNote& a, const FrameNote& b) { return a.string > b.string; });
    int lowest = 0, highest = 0; // of the fretted notes
    for (const FrameNote& note : diagram.notes) {
        if (note.fret == 0) continue;
        lowest = lowest == 0 ? note.fret : std::min(lowest, note.fret);
        highest = std::max(highest, note.fret);
    }
    if (highest > frets_shown) diagram.first_fret = lowest;
    diagram.frets = std::max(frets_shown, highest - diagram.first_fret + 1);
    return diagram;
}

} // namespace fretscribe
