#pragma once
// What can be checked of a Guitar Pro 5 file the program wrote without a
// full reader, so that the fuzz target and the tests hold every file to it:
// it reads through in the program's own layout (export/gp5.h) to its last
// byte, with a track at least, every string count from 1 to 7, every note on
// a string of its track, every beat of a value the format holds and every
// note effect one the program writes (staccato, and the techniques); the
// lyrics on a track of the file, from one of its measures, in UTF-8; every
// chord record of its size, named, its first fret at least 1 and each
// string of the track at a fret or not played (-1). The file is read once,
// however large.

#include <string>
#include <string_view>
#include <vector>

#include "tabcheck/score_check.h"

namespace tabcheck {

// A beat's chord record as read.
struct Gp5Chord {
    std::size_t track = 0;   // from 0
    std::size_t measure = 0; // from 0
    std::size_t beat = 0;    // in its measure, from 0
    std::string name;
    int first_fret = 1;
    std::vector<int> frets; // the track's strings, the highest first
};

struct Gp5Check {
    std::string fault;  // empty for a sound file, else the first fault found
    ScoreCounts counts; // tracks, measures over all tracks, tempo changes
    // The lyrics: their track (from 1, 0 for none), the first line's measure and text.
    int lyrics_track = 0;
    int lyrics_measure = 1;
    std::string lyrics;
    std::vector<Gp5Chord> chords;
};

Gp5Check check_gp5(std::string_view file);

} // namespace tabcheck
