#pragma once
// The file's meters, keys and tempos, kept as they are read when a document
// export asks for them.

#include <cstdint>
#include <vector>

namespace fretscribe {

// Times are in ticks from the start of the file (every track starts there).
struct MeterChange {
    std::uint64_t tick = 0;
    int beats = 4;     // the time signature's numerator
    int beat_type = 4; // its denominator: 2, 4, 8, 16...
};

struct KeyChange {
    std::uint64_t tick = 0;
    int fifths = 0; // sharps above 0, flats below
    bool minor = false;
};

struct TempoChange {
    std::uint64_t tick = 0;
    std::uint32_t microseconds_per_quarter = 500000;
};

struct Timeline {
    std::uint32_t division = 96;     // ticks a quarter note
    std::vector<MeterChange> meters; // in order of tick; none means 4/4
    std::vector<KeyChange> keys;
    std::vector<TempoChange> tempos;
};

} // namespace fretscribe
