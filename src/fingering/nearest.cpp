#include "fingering/nearest.h"

namespace fretscribe {

namespace {

constexpr std::int32_t reach = 19; // the farthest a placement may lie from the hand

// How far the hand moves to fret f: a fret k below the hand costs k, the hand's
// own fret costs 1 and a fret k above it costs k + 1, as the widening search
// around the hand reaches one fret further down than up.
std::int32_t hand_distance(std::int32_t last_fret, std::int32_t f)
{
    return f < last_fret ? last_fret - f : f - last_fret + 1;
}

Placement placed(std::size_t string, std::int32_t fret)
{
    return {static_cast<std::int8_t>(string), static_cast<std::int8_t>(fret)};
}

} // namespace

// Kept out of line: insert_note, which a run calls for every note, calls it
// only for a placement its table does not hold yet.
[[gnu::noinline]] Placement choose_placement(std::int32_t note, std::int32_t hand_fret, const Settings& settings,
                                             const StringVectors& strings)
{
    const std::span<const std::int16_t> note_vect = strings.open();
    std::int32_t pitch = note;
    if (settings.fit_fret) {
        pitch = folded_pitch(pitch, strings);
    } else if (pitch < lowest_open(strings)) {
        return {Placement::below_lowest_string, 0};
    }

    // An open string wins over every fretted position.
    for (std::size_t i = 0; i < note_vect.size(); ++i) {
        if (note_vect[i] == pitch) return placed(i, 0);
    }

    // The nearest fret to the hand; on equal distance the higher-pitched string.
    Placement best{Placement::out_of_reach, 0};
    std::int32_t best_distance = reach + 1;
    for (std::size_t st = 0; st < note_vect.size(); ++st) {
        const std::int32_t fret = pitch - note_vect[st];
        if (fret < 0 || fret > highest_fret) continue;
        const std::int32_t distance = hand_distance(hand_fret, fret);
        if (distance < best_distance) {
            best_distance = distance;
            best = placed(st, fret);
        }
    }
    return best;
}

} // namespace fretscribe
