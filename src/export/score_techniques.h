#pragma once
// What a score's note carries of a document note's techniques
// (--techniques), for the writers that write from the score: its
// techniques, the joins that start from it, and its bend in quarter tones
// with the points of its note it reaches its height and its end at.

#include <algorithm>
#include <cstdint>

#include "export/document_model.h"
#include "score/score_events.h"

namespace fretscribe {

inline void carry_techniques(const DocumentNote& note, ScoreNote& score_note)
{
    if (note.techniques == nullptr || !score_note.shown) return;
    score_note.techniques = note.techniques->techniques;
    score_note.starts = note.techniques->starts;
    score_note.odd_join = note.techniques->odd_join;
    if (note.bend == nullptr) return;
    const auto quarters = [](std::int16_t value) {
        return static_cast<std::int8_t>(std::clamp<int>(value, -99, 99));
    };
    const auto point = [&](std::uint64_t at) {
        if (note.duration == 0) return std::uint8_t{0};
        return static_cast<std::uint8_t>(std::min<std::uint64_t>(at, note.duration) * bend_points / note.duration);
    };
    score_note.bend_start = quarters(note.bend->start);
    score_note.bend_height = quarters(note.bend->peak);
    score_note.bend_end = quarters(note.bend->end);
    score_note.bend_height_at = point(note.bend->peak_at);
    score_note.bend_end_at = point(note.bend->end_at);
}

} // namespace fretscribe
