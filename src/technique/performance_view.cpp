/*
 * Gathers, for each channel, the gesture lists a track's notes are read against. first_bend_ranges
 * runs once over all the tracks, and its result fills the gaps performance_of finds in one track.
 * The results are spans into the tracks' own lists, so the tracks must outlive them unchanged.
 */
#include "technique/performance_view.h"

#include <cstddef>

namespace fretscribe {

FileBendRanges first_bend_ranges(const std::deque<track_node>& tracks)
{
    FileBendRanges first;
    for (const track_node& track : tracks) {
        for (const ChannelPerformance& channel : track.performance.channels()) {
            std::span<const TimedValue>& kept = first[static_cast<std::size_t>(channel.channel - 1)];
            if (kept.empty()) kept = channel.bend_range;
        }
    }
    return first;
}

PerformanceView performance_of(const track_node& track, const FileBendRanges& file_ranges)
{
    PerformanceView view;
    for (std::size_t i = 0; i < view.channels.size(); ++i) view.channels[i].bend_range = file_ranges[i];
    for (const ChannelPerformance& channel : track.performance.channels()) {
        ChannelGestures& kept = view.channels[static_cast<std::size_t>(channel.channel - 1)];
        kept.wheel = channel.wheel;
        // The file's range, filled in above, is replaced only by a range the track really sets.
        if (!channel.bend_range.empty()) kept.bend_range = channel.bend_range;
        kept.modulation = channel.modulation;
        kept.portamento_time = channel.portamento_time;
        kept.portamento_switch = channel.portamento_switch;
        kept.portamento_control = channel.portamento_control;
    }
    return view;
}

} // namespace fretscribe
