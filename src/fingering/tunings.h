#pragma once
#include <array>
#include <cstdint>

namespace fretscribe {

// Open-string notes, index 0 the highest-pitched string: note_vect as
// transposed, orig_note_vect as tuned.
struct StringVectors {
    std::array<std::int16_t, 6> note_vect{76, 71, 67, 62, 57, 52};
    std::array<std::int16_t, 6> orig_note_vect{76, 71, 67, 62, 57, 52};

    bool operator==(const StringVectors&) const = default;
};

// Each lowers its strings by two semitones in both vectors, relative to their
// current values, so a tuning given twice lowers them twice.
void tune_dropd(StringVectors& strings);
void tune_openg(StringVectors& strings);
void tune_dmodal(StringVectors& strings);

// Tunes the strings to `lowest_first` (the bottom line of a block first) in
// both vectors; a transposition made before stays in note_vect.
void set_tuning(StringVectors& strings, const std::array<std::int16_t, 6>& lowest_first);

} // namespace fretscribe
