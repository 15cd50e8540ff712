#pragma once
// Chord shapes written as guitarists write them, "x32010": a fret or x (not
// played) for each string from the lowest, one character each, or with
// dashes between when a fret has two digits ("x-10-12-12-12-10").

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fretscribe::testing {

// Standard tuning, lowest string first, as MIDI notes: E2 A2 D3 G3 B3 E4.
inline const std::vector<int> standard_tuning{40, 45, 50, 55, 59, 64};

// The fret of each string from the lowest, -1 where it is not played.
inline std::vector<int> shape_frets(std::string_view shape)
{
    std::vector<int> frets;
    const bool dashed = shape.find('-') != std::string_view::npos;
    std::size_t i = 0;
    while (i < shape.size()) {
        const std::size_t end = dashed ? std::min(shape.find('-', i), shape.size()) : i + 1;
        const std::string_view token = shape.substr(i, end - i);
        frets.push_back(token == "x" ? -1 : std::stoi(std::string(token)));
        i = dashed ? end + 1 : end;
    }
    return frets;
}

// The MIDI notes a shape sounds, lowest string first, in `tuning`.
inline std::vector<int> shape_pitches(std::string_view shape, const std::vector<int>& tuning = standard_tuning)
{
    const std::vector<int> frets = shape_frets(shape);
    std::vector<int> pitches;
    for (std::size_t string = 0; string < frets.size(); ++string) {
        if (frets[string] >= 0) pitches.push_back(tuning[string] + frets[string]);
    }
    return pitches;
}

} // namespace fretscribe::testing
