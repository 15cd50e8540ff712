#pragma once
// The strings and octave each track is placed with: the run's own strings
// and no move, or what --octave and --auto choose for it. Worked out once,
// after the file is read, for the tab, the documents, -a and the track list
// alike.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "fingering/tunings.h"
#include "music/instrument.h"
#include "music/music_db.h"

namespace fretscribe {

struct TrackChoice {
    StringVectors strings;              // the track's tuning, before its octave moves it
    std::optional<std::int16_t> octave; // none: its notes stay where the file has them
    bool tuning_stated = false;         // --auto says the tuning under the track's heading
};

struct TrackChoices {
    // By track index; empty when every track takes the run's strings unmoved.
    std::vector<TrackChoice> by_track;
};

// What each stored track gets. With --octave=auto or --auto, the tracks of
// one General MIDI program take one octave, the best for all their notes;
// with --auto, a track without a tuning given gets its instrument's
// (tunings_for), the first of them that reaches its lowest note at that
// octave; a bass none of them reaches takes the one that shows the most. `as_auto` works out --auto's choices whether
// the run asked for them or not, as the track list shows them.
TrackChoices choose_for_tracks(const Settings& settings, const StringVectors& run_strings, const MusicDb& db,
                               bool as_auto = false);

// The choice for the track at `index`.
TrackChoice choice_for(const TrackChoices& choices, const StringVectors& run_strings, std::uint32_t index);

// How the heading names a tuning: "bass (E A D G)" for a named one, the
// notes alone ("C G D A E") for another; capo and -t left out.
std::string tuning_text(const StringVectors& strings, std::optional<std::int16_t> capo);

} // namespace fretscribe
