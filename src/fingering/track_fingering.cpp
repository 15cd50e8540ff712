/*
 * Picks one of three ways to place a track's notes and forwards each track to the matching
 * placement function. The nearest and playable fingerings carry their state from track to track
 * for as long as the strings stay equal, while the channel fingering works from the settings,
 * strings and notes alone. All three hold the settings by reference.
 */
#include "fingering/track_fingering.h"

#include <optional>

#include "fingering/hand_model.h"
#include "fingering/nearest_track.h"
#include "fingering/playable.h"
#include "fingering/playable_state.h"
#include "fingering/string_channels.h"
#include "music/instrument.h"

namespace fretscribe {

namespace {

// A fingering's tables, which hold placements on the strings they were
// worked out for: begun afresh when other strings come.
template <typename State>
class StringsState {
public:
    State& on(const StringVectors& strings)
    {
        // The old strings must be compared before they are overwritten below. On the first call
        // there are none, and the state is still as constructed. Replacing a PlayableState whole
        // also clears tables.prepared, so its pitch table is worked out again, and drops costs,
        // frets and the indexes into them together.
        if (strings_ && *strings_ != strings) state_ = State{};
        strings_ = strings;
        return state_;
    }

private:
    std::optional<StringVectors> strings_;
    State state_;
};

class NearestFingering final : public TrackFingering {
public:
    NearestFingering(const Settings& settings, std::uint32_t division) : settings_(settings), division_(division) {}

    std::string_view name() const override { return "nearest"; }
    void place_track(const track_node& track, const StringVectors& strings, TrackPlacement& placement) override
    {
        fretscribe::place_track(hand_.on(strings), settings_, strings, division_, track.atoms, placement);
    }
    // Points into the same state place_track uses, so a later call with other strings resets the
    // hand behind a pointer already given out.
    NearestHand* line_hand(const StringVectors& strings) override { return &hand_.on(strings); }

private:
    const Settings& settings_;
    std::uint32_t division_;
    StringsState<NearestHand> hand_;
};

// Each track priced with the weights of its instrument.
class PlayableFingering final : public TrackFingering {
public:
    explicit PlayableFingering(const Settings& settings) : settings_(settings) {}

    std::string_view name() const override { return "playable"; }
    void place_track(const track_node& track, const StringVectors& strings, TrackPlacement& placement) override
    {
        place_track_playable(state_.on(strings), settings_, strings, track.atoms, placement,
                             hand_weights_for(instrument_of(track)));
    }

private:
    // StringsState compares strings only: fit_fret is read when the pitch table is prepared, so a
    // later change would not reach it while the strings stay equal.
    const Settings& settings_;
    StringsState<PlayableState> state_;
};

class ChannelFingering final : public TrackFingering {
public:
    explicit ChannelFingering(const Settings& settings) : settings_(settings) {}

    std::string_view name() const override { return "string-channels"; }
    void place_track(const track_node& track, const StringVectors& strings, TrackPlacement& placement) override
    {
        // With string_channels at 1, a note on channel 3 goes to string index 2.
        place_track_on_channels(settings_, strings, track.atoms, placement);
    }

private:
    const Settings& settings_;
};

} // namespace

std::unique_ptr<TrackFingering> fingering_for(const Settings& settings, std::uint32_t division)
{
    // Zero means off, and any other value overrides settings.fingering.
    if (settings.string_channels != 0) return std::make_unique<ChannelFingering>(settings);
    if (settings.fingering == Fingering::playable) return std::make_unique<PlayableFingering>(settings);
    return std::make_unique<NearestFingering>(settings, division);
}

} // namespace fretscribe
