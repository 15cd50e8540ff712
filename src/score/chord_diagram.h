#pragma once
// The diagram of the shape a column's notes are played in, as MusicXML's
// <frame> holds it: the part's strings, the frets shown (four, or the shape's
// span when wider), the fret shown at the top when the shape sits above the
// first frets, and a dot or an open circle for each string played. A string
// not played has no note in the frame, which readers draw as muted (x).

#include <array>
#include <cstdint>
#include <span>

#include "fingering/tunings.h"

namespace fretscribe {

// A note of the shape: string 1 is the highest, fret 0 the open string.
struct FrameNote {
    std::int8_t string = 1;
    std::int8_t fret = 0;

    bool operator==(const FrameNote&) const = default;
};

// Of a fixed size, as a part has eight strings at most: a score makes one
// at every chord change.
struct ChordDiagram {
    int strings = 6;
    int frets = 4;      // <frame-frets>
    int first_fret = 1; // <first-fret>, written when above 1
    std::array<FrameNote, StringVectors::most> played{};
    std::uint8_t count = 0;

    // One a string, the lowest string first.
    std::span<const FrameNote> notes() const { return {played.data(), count}; }
};

// The diagram of `played` (a string twice keeps its first note) on an
// instrument of `strings` strings (StringVectors::most at most); strings
// outside it are left out.
ChordDiagram diagram_of(std::span<const FrameNote> played, int strings);

} // namespace fretscribe
