#pragma once
// What can be checked of a Guitar Pro 5 file the program wrote without a
// full reader, so that the fuzz target and the tests hold every file to it:
// it reads through in the program's own layout (export/gp5.h) to its last
// byte, with a track at least, every string count from 1 to 7, every note on
// a string of its track and every beat of a value the format holds. The
// file is read once, however large.

#include <string>
#include <string_view>

#include "tabcheck/score_check.h"

namespace tabcheck {

struct Gp5Check {
    std::string fault;  // empty for a sound file, else the first fault found
    ScoreCounts counts; // tracks, measures over all tracks, tempo changes
};

Gp5Check check_gp5(std::string_view file);

} // namespace tabcheck
