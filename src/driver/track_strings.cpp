#include "driver/track_strings.h"

#include "fingering/octave.h"
#include "music/instrument.h"

namespace fretscribe {

StringVectors track_strings(Program& g, std::optional<std::int16_t> octave)
{
    const StringVectors strings = octave ? moved_strings(g.strings, *octave) : g.strings;
    if (g.tables_strings && *g.tables_strings != strings) {
        g.printer.placements = PlacementTable{};
        g.playable = PlayableState{};
    }
    g.tables_strings = strings;
    return strings;
}

HandWeights track_weights(Program& g, std::uint32_t track)
{
    const HandWeights weights =
        track < g.db.music_db.size() ? hand_weights_for(instrument_of(g.db.music_db[track])) : HandWeights{};
    if (g.playable_weights && *g.playable_weights != weights) g.playable.caches.forget();
    g.playable_weights = weights;
    return weights;
}

} // namespace fretscribe
