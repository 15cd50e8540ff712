/*
 * Passes the tuning through moved_strings when an octave, even 0, is given.
 */
#include "driver/track_strings.h"

#include "fingering/octave.h"

namespace fretscribe {

StringVectors track_strings(const StringVectors& tuned, std::optional<std::int16_t> octave)
{
    return octave ? moved_strings(tuned, *octave) : tuned;
}

} // namespace fretscribe
