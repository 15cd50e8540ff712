#pragma once
// What the pitch wheel does while one note sounds, in cents above the note:
// where it stands at the onset, how high and low it goes, where it ends, and
// how often it turns (a vibrato's wobble).

#include <cstddef>
#include <cstdint>
#include <span>

#include "music/performance.h"

namespace fretscribe {

struct WheelShape {
    int start = 0; // at the onset: the last move at or before it
    int peak = 0;  // the highest, the start among them
    int low = 0;   // the lowest
    int end = 0;   // after the last move before the note ends
    std::uint64_t peak_at = 0;
    std::uint64_t end_at = 0;
    // Turns the wheel made by `least_swing` cents or more, and the widest
    // swing between two turns.
    int turns = 0;
    int widest_swing = 0;
    // The line halfway between each turn and the next, a wobble's centre:
    // its highest, and where it ends (the wheel's end when it moved farther
    // than a swing after its last turn, as a release after a vibrato does).
    int centre_peak = 0;
    std::uint64_t centre_peak_at = 0;
    int centre_end = 0;
};

// The wheel's moves `moves` from place `next` (the first after `from`) up to
// `to`, under a bend range of `range` cents.
WheelShape read_wheel(std::span<const TimedValue> moves, std::size_t next, std::uint64_t from, std::uint64_t to,
                      int range, int least_swing);

// A wheel value's bend in cents under a bend range of `range` cents.
inline int wheel_cents(std::uint16_t value, int range)
{
    return static_cast<int>((static_cast<long long>(value) - wheel_centre) * range / wheel_centre);
}

} // namespace fretscribe
