#include "fingering/tunings.h"

#include <initializer_list>

namespace fretscribe {

namespace {

// The lowest string of the standard six, as the strings are tuned before any option.
constexpr std::int16_t standard_lowest = 52;

// Strings are counted from the top (0 the highest) or, as negative
// numbers, from the bottom (-1 the lowest), so that a preset lowers the same
// strings whatever the count.
void lower_strings(StringVectors& strings, std::initializer_list<int> indexes)
{
    for (const int i : indexes) {
        const auto s = static_cast<std::size_t>(i < 0 ? static_cast<int>(strings.count) + i : i);
        strings.note_vect[s] = static_cast<std::int16_t>(strings.note_vect[s] - 2);
        strings.orig_note_vect[s] = static_cast<std::int16_t>(strings.orig_note_vect[s] - 2);
    }
}

} // namespace

void tune_dropd(StringVectors& strings) { lower_strings(strings, {-1}); }
void tune_openg(StringVectors& strings) { lower_strings(strings, {-1, -2, 0}); }
void tune_dmodal(StringVectors& strings) { lower_strings(strings, {-1, 1, 0}); }

void set_tuning(StringVectors& strings, std::span<const std::int16_t> lowest_first)
{
    // Every -t moves all strings alike, so one string tells the transposition so far.
    const auto transposed = static_cast<std::int16_t>(strings.orig_note_vect[0] - strings.note_vect[0]);
    strings.note_vect.fill(0);
    strings.orig_note_vect.fill(0);
    strings.count = static_cast<std::uint8_t>(lowest_first.size());
    for (std::size_t i = 0; i < lowest_first.size(); ++i) {
        const std::int16_t open = lowest_first[lowest_first.size() - 1 - i];
        strings.orig_note_vect[i] = open;
        strings.note_vect[i] = static_cast<std::int16_t>(open - transposed);
    }
}

bool bass_tuning(const StringVectors& strings)
{
    return strings.count <= 5 && strings.orig_note_vect[strings.count - 1U] < standard_lowest;
}

} // namespace fretscribe
