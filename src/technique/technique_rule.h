#pragma once
// The technique step: after the fingering, what the wheel, the controllers
// and the way notes meet on a string say of how a track's notes are played.
// One rule, its weights in one record; the manual page gives its reasons.

#include <cstdint>
#include <span>

#include "technique/performance_view.h"
#include "technique/techniques.h"

namespace fretscribe {

// A placed note, as the step reads it.
struct TechniqueNote {
    std::uint64_t onset = 0; // in ticks from the track's start
    std::uint64_t duration = 0;
    std::int16_t channel = 1; // 1 to 16
    std::uint8_t velocity = 0;
    std::int8_t string = -1; // 0 the highest; none (-1) for a note not shown
    std::int8_t fret = 0;
};

struct TechniqueWeights {
    // Amounts in quarter tones (2 a semitone): a rise of `least_bend` is a
    // bend, up to `widest_bend` (two tones, as far as a string is pushed);
    // a glide of `least_slide` or more is a slide.
    int least_bend = 1;
    int widest_bend = 8;
    int least_slide = 2;
    // Vibrato: the wheel turns `vibrato_turns` times or more, each swing
    // from `vibrato_least_swing` to `vibrato_widest_swing` cents; or
    // modulation of `least_modulation` or more while the note sounds.
    int vibrato_turns = 4;
    int vibrato_least_swing = 10;
    int vibrato_widest_swing = 100;
    int least_modulation = 32;
    // Legato: the next note on the string starts before this one ends, by
    // less than `most_overlap_percent` of the next one's length; or as it
    // ends, `legato_softer` or more softer; frets at most `legato_frets` apart.
    int most_overlap_percent = 50;
    int legato_softer = 16;
    int legato_frets = 5;
    // Portamento glides from 64 on its switch, its time above 0 (or not set).
    int portamento_on = 64;
};

// Every note of `notes` (a track's, in its order) with its techniques; a
// note not shown has none. Linear in the notes and the track's gestures.
TrackTechniques find_techniques(std::span<const TechniqueNote> notes, const PerformanceView& performance,
                                const TechniqueWeights& weights = {});

} // namespace fretscribe
