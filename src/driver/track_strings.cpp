/*
 * Works out the strings a track is placed on and empties the fingering tables whenever those
 * strings differ from the ones last used.
 */
#include "driver/track_strings.h"

#include "fingering/octave.h"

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

} // namespace fretscribe
