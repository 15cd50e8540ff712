#pragma once
// The diagram of the shape a column's notes are played in, as MusicXML's
// <frame> holds it: the part's strings, the frets shown (four, or the shape's
// span when wider), the fret shown at the top when the shape sits above the
// first frets, and a dot or an open circle for each string played. A string
// not played has no note in the frame, which readers draw as muted (x).

#include <cstdint>
#include <span>
#include <vector>

namespace fretscribe {

// A note of the shape: string 1 is the highest, fret 0 the open string.
struct FrameNote {
    int string = 1;
    int fret = 0;

    bool operator==(const FrameNote&) const = default;
};

struct ChordDiagram {
    int strings = 6;
    int frets = 4;                // <frame-frets>
    int first_fret = 1;           // <first-fret>, written when above 1
    std::vector<FrameNote> notes; // one a string, the lowest string first

    bool operator==(const ChordDiagram&) const = default;
};

// The diagram of `played` (a string twice keeps its first note) on an
// instrument of `strings` strings; strings outside it are left out.
ChordDiagram diagram_of(std::span<const FrameNote> played, int strings);

} // namespace fretscribe
