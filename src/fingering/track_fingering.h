#pragma once
// The run's fingering, chosen once from the settings: where each note of a
// track is played, or why no string shows it. The documents take a track's
// placement whole, and so does the text printer, but for the classic
// fingering, whose hand starts each line of the tab afresh: the printer
// places its notes with the hand as it lays the lines out. Each fingering
// keeps its own state, worked out for the strings it last placed on and
// begun afresh on others (--octave gives each track its own).

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/settings.h"
#include "fingering/nearest_hand.h"
#include "fingering/placement.h"
#include "fingering/tunings.h"
#include "music/music_db.h"

namespace fretscribe {

class TrackFingering {
public:
    virtual ~TrackFingering() = default;

    // What the documents call it: nearest, playable or string-channels.
    virtual std::string_view name() const = 0;
    // Where each note of `track` is played on `strings`, in the columns the
    // tab lays out.
    virtual void place_track(const track_node& track, const StringVectors& strings, TrackPlacement& placement) = 0;
    // The hand that places a track's notes on `strings` line by line, as the
    // printer lays the lines out: the classic fingering's. The others place
    // whole tracks, and have none.
    virtual NearestHand* line_hand(const StringVectors&) { return nullptr; }
};

// The fingering of a run with these settings, which it refers to (they
// outlive it): the string channels' with --string-channels, else the one
// --fingering names. Bars are 4 * `division` ticks long.
std::unique_ptr<TrackFingering> fingering_for(const Settings& settings, std::uint32_t division);

} // namespace fretscribe
