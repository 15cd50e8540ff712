#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace fretscribe {

// Open-string notes, index 0 the highest-pitched string: note_vect as
// transposed, orig_note_vect as tuned. Only the first `count` entries are
// strings; the rest stay 0.
struct StringVectors {
    static constexpr std::size_t fewest = 4;
    static constexpr std::size_t most = 8;

    std::array<std::int16_t, most> note_vect{76, 71, 67, 62, 57, 52};
    std::array<std::int16_t, most> orig_note_vect{76, 71, 67, 62, 57, 52};
    std::uint8_t count = 6;

    std::size_t size() const { return count; }
    std::int16_t lowest() const { return note_vect[count - 1U]; } // as transposed
    std::span<const std::int16_t> open() const { return {note_vect.data(), count}; }

    bool operator==(const StringVectors&) const = default;
};

// Each lowers its strings by two semitones in both vectors, relative to their
// current values, so a tuning given twice lowers them twice.
void tune_dropd(StringVectors& strings);
void tune_openg(StringVectors& strings);
void tune_dmodal(StringVectors& strings);

// Tunes the strings to `lowest_first` (the bottom line of a block first,
// StringVectors::fewest to most of them) in both vectors; a transposition
// made before stays in note_vect.
void set_tuning(StringVectors& strings, std::span<const std::int16_t> lowest_first);

// Whether the strings are a bass's: four or five of them, the lowest (as
// tuned) below the lowest string of the standard six. A bass's frets lie
// further apart, which the playable fingering's hand allows for.
bool bass_tuning(const StringVectors& strings);

} // namespace fretscribe
