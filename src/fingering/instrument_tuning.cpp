/*
 * Lists the tunings to try for an instrument, retunes a copy of the run's strings to one, and
 * picks the first candidate that gets down to a track's lowest note.
 */
#include "fingering/instrument_tuning.h"

#include <array>

#include "fingering/octave.h"

namespace fretscribe {

namespace {

const NamedTuning& named(std::string_view name) { return *find_named_tuning(name); }

} // namespace

std::span<const NamedTuning* const> tunings_for(Instrument instrument)
{
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    static const std::array<const NamedTuning*, 2> bass{&named("bass"), &named("bass5")};
    static const std::array<const NamedTuning*, 3> guitar{&named("standard"), &named("drop-d"),
                                                          &named("seven-string")};
    static const std::array<const NamedTuning*, 1> other{&named("standard")};
    switch (instrument) {
    case Instrument::bass: return bass;
    case Instrument::acoustic_guitar:
    case Instrument::electric_guitar:
    case Instrument::unknown: return guitar;
    case Instrument::other:
    case Instrument::drums: break;
    }
    return other;
}

StringVectors tuned_as_run(const StringVectors& run_strings, const NamedTuning& tuning,
                           std::optional<std::int16_t> capo)
{
    StringVectors strings = run_strings;
    set_tuning(strings, tuning.lowest_first);
    if (capo) put_capo(strings, *capo);
    return strings;
}

std::size_t tuning_reaching(std::span<const StringVectors> candidates, std::int16_t lowest_note, std::int16_t octave)
{
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // At octave 1 a lowest string of 40 counts as 28, so note 28 is reached and 27 is not.
        if (lowest_open(moved_strings(candidates[i], octave)) <= lowest_note) return i;
    }
    // Also returned for an empty list, where index 0 names no candidate.
    return 0;
}

} // namespace fretscribe
