#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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

// The lowest and the highest open string as transposed: the strings of a
// re-entrant tuning do not rise from the bottom line to the top one.
std::int16_t lowest_open(const StringVectors& strings);
std::int16_t highest_open(const StringVectors& strings);

// A tuning known by name, its open strings lowest first, in the octave of
// the standard strings here (low E is note 52, an octave above a guitar's).
struct NamedTuning {
    std::string_view name;
    std::span<const std::int16_t> lowest_first;
};

// The tuning called `name`, or null when there is none.
const NamedTuning* find_named_tuning(std::string_view name);

// Every named tuning, in the order the manual lists them.
std::span<const NamedTuning> named_tunings();

// A capo at `fret` makes every open string sound that many semitones
// higher, so that the frets a fingering finds count from the capo.
void put_capo(StringVectors& strings, std::int16_t fret);

} // namespace fretscribe
