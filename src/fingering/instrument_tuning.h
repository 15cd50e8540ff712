#pragma once
// The tuning --auto gives a track, from its instrument and how low its part
// goes: a bass is tabbed on a bass's strings, and a guitar part below the
// low E on a tuning that reaches it, as players retune for such parts.

#include <cstdint>
#include <optional>
#include <span>

#include "fingering/tunings.h"
#include "music/instrument.h"

namespace fretscribe {

// The named tunings a track on `instrument` may get, in the order they are
// tried: a bass's four strings then five; a guitar's (or an instrument
// nothing tells, as a file made for tab leaves them) standard six, drop D,
// then seven strings; anything else a standard guitar's.
std::span<const NamedTuning* const> tunings_for(Instrument instrument);

// The strings of `tuning` as the run has them: the transposition of -t and
// the capo of the run's strings kept.
StringVectors tuned_as_run(const StringVectors& run_strings, const NamedTuning& tuning,
                           std::optional<std::int16_t> capo);

// Of `candidates`, the index of the first whose lowest string plays
// `lowest_note` with the track moved by `octave`; the first when none does.
std::size_t tuning_reaching(std::span<const StringVectors> candidates, std::int16_t lowest_note, std::int16_t octave);

} // namespace fretscribe
