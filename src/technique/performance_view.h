#pragma once
// The performance one track's notes are read against: for each channel, the
// track's own wheel, modulation and portamento, and the bend range in force.

#include <array>
#include <cstddef>
#include <deque>
#include <span>

#include "music/music_db.h"

namespace fretscribe {

struct ChannelGestures {
    std::span<const TimedValue> wheel;
    std::span<const TimedValue> bend_range;
    std::span<const TimedValue> modulation;
    std::span<const TimedValue> portamento_time;
    std::span<const TimedValue> portamento_switch;
    std::span<const TimedValue> portamento_control;
};

struct PerformanceView {
    std::array<ChannelGestures, 16> channels; // by channel from 1

    const ChannelGestures& of(std::int16_t channel) const
    {
        return channels[static_cast<std::size_t>((channel - 1) & 15)];
    }
};

// Once a file: for each channel (from 1), the bend ranges the first track
// that sets one there sets.
using FileBendRanges = std::array<std::span<const TimedValue>, 16>;
FileBendRanges first_bend_ranges(const std::deque<track_node>& tracks);

// A track's gestures are its own. A channel whose bend range the track never
// sets takes the file's first (a file often sets every channel's range in
// one track), else the two semitones it starts with.
PerformanceView performance_of(const track_node& track, const FileBendRanges& file_ranges);

} // namespace fretscribe
