/*
 * Finds a track's hand weights through its instrument, checking the index before the track is
 * read.
 */
#include "driver/track_weights.h"

#include "music/instrument.h"

namespace fretscribe {

HandWeights track_weights(const Program& g, std::uint32_t track)
{
    return track < g.db.music_db.size() ? hand_weights_for(instrument_of(g.db.music_db[track])) : HandWeights{};
}

} // namespace fretscribe
