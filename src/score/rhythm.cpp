#include "score/rhythm.h"

namespace fretscribe {

namespace {

// `parts` in `whole` of `value`, rounded down, without overflow for any value.
std::uint64_t share(std::uint64_t value, std::uint64_t parts, std::uint64_t whole)
{
    return value / whole * parts + value % whole * parts / whole;
}

} // namespace

bool tuplet_beat(const GridMiss& miss, const RhythmWeights& weights)
{
    const std::uint64_t percent =
        miss.after_tuplets ? weights.tuplet_error_percent_after_tuplets : weights.tuplet_error_percent;
    const bool clearly_closer = miss.tuplet <= share(miss.straight, percent, 100);
    const bool straight_misses = miss.straight > share(miss.scale, weights.tuplet_least_miss_permille, 1000);
    return clearly_closer && straight_misses;
}

WrittenNote written_note(const PlayedNote& note, const RhythmWeights& weights)
{
    // Sounding into the next onset: cut there, as the tab shows it.
    if (note.next_onset <= note.rounded_end) return {note.next_onset, false};
    const std::uint64_t silence = note.next_onset - note.rounded_end;
    if (silence < weights.rest_beats * note.beat) {
        const std::uint64_t value = note.next_onset - note.onset;
        return {note.next_onset, note.sound < share(value * note.fine, weights.staccato_percent, 100)};
    }
    // The longest of the beat, a quarter note and its halvings that starts at
    // the onset and holds the note; not a tuplet's value.
    std::uint64_t unit = note.beat;
    while (unit > 0 && note.onset + unit >= note.rounded_end) {
        if (note.into_beat % unit == 0) {
            return {note.onset + unit, note.sound < share(unit * note.fine, weights.staccato_percent, 100)};
        }
        unit = unit > note.quarter ? note.quarter : unit / 2;
        if (unit == 0 || note.quarter % unit != 0 || ((note.quarter / unit) & (note.quarter / unit - 1)) != 0) break;
    }
    return {note.rounded_end, false};
}

} // namespace fretscribe
