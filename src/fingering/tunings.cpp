#include "fingering/tunings.h"

#include <initializer_list>

namespace fretscribe {

namespace {

void lower_strings(StringVectors& strings, std::initializer_list<int> indexes)
{
    for (const int i : indexes) {
        const auto s = static_cast<std::size_t>(i);
        strings.note_vect[s] = static_cast<std::int16_t>(strings.note_vect[s] - 2);
        strings.orig_note_vect[s] = static_cast<std::int16_t>(strings.orig_note_vect[s] - 2);
    }
}

} // namespace

void tune_dropd(StringVectors& strings) { lower_strings(strings, {5}); }
void tune_openg(StringVectors& strings) { lower_strings(strings, {5, 4, 0}); }
void tune_dmodal(StringVectors& strings) { lower_strings(strings, {5, 1, 0}); }

void set_tuning(StringVectors& strings, const std::array<std::int16_t, 6>& lowest_first)
{
    // Every -t moves all six strings alike, so one string tells the transposition so far.
    const auto transposed = static_cast<std::int16_t>(strings.orig_note_vect[0] - strings.note_vect[0]);
    for (std::size_t i = 0; i < lowest_first.size(); ++i) {
        const std::int16_t open = lowest_first[lowest_first.size() - 1 - i];
        strings.orig_note_vect[i] = open;
        strings.note_vect[i] = static_cast<std::int16_t>(open - transposed);
    }
}

} // namespace fretscribe
