#include "fingering/hand_plan.h"

#include <algorithm>
#include <bit>

namespace fretscribe {

std::size_t source_of_portable(const HandLanes& hand, std::size_t position, const HandWeights& weights)
{
    const std::uint32_t staying = hand.total(position);
    // A step leaves the least total at 0, and a move costs a shift at least:
    // within a shift of the least, the hand stays, as it mostly does.
    if (staying <= weights.shift) return position;
    // The least total of a move, then the nearer, then the lower, as one key
    // a position, so that the loop has no branch to guess wrong. Staying's
    // own key, a shift dearer, never hides a move that costs less.
    std::uint64_t best = UINT64_MAX;
    for (std::size_t q = 0; q < hand_positions; ++q) {
        const std::uint64_t distance = q < position ? position - q : q - position;
        const std::uint64_t total = hand.total(q) + weights.shift + weights.shift_fret * distance;
        best = std::min(best, total << 16 | distance << 8 | q);
    }
    return (best >> 16) < staying ? static_cast<std::size_t>(best & 0xFF) : position;
}

#if defined(__SSE2__)

std::size_t source_of(const HandLanes& hand, std::size_t position, const HandWeights& weights)
{
    using namespace hand_steps_detail;
    const std::uint32_t staying = hand.total(position);
    if (staying <= weights.shift) return position;
    // Each other position's height less the frets of the move from it, the
    // position itself and the lanes past the last out of the running (a
    // height that stops at its floor loses to staying, as its total would).
    const __m128i at = _mm_set1_epi16(static_cast<std::int16_t>(position));
    const __m128i fret = _mm_set1_epi16(static_cast<std::int16_t>(weights.shift_fret));
    const __m128i last = _mm_set1_epi16(static_cast<std::int16_t>(hand_positions - 1));
    const __m128i floor = _mm_set1_epi16(INT16_MIN);
    const Lanes heights = load(hand.heights);
    Lanes values;
    Lanes allowed;
    const auto lane = [&](__m128i height, __m128i index, __m128i& value, __m128i& in) {
        const __m128i away = _mm_sub_epi16(index, at);
        const __m128i distance = _mm_max_epi16(away, _mm_sub_epi16(_mm_setzero_si128(), away));
        in = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi16(index, at), _mm_cmpgt_epi16(index, last)),
                              _mm_set1_epi16(-1));
        const __m128i moved = _mm_subs_epi16(height, _mm_mullo_epi16(distance, fret));
        value = _mm_or_si128(_mm_and_si128(in, moved), _mm_andnot_si128(in, floor));
    };
    lane(heights.low, _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), values.low, allowed.low);
    lane(heights.middle, _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15), values.middle, allowed.middle);
    lane(heights.high, _mm_setr_epi16(16, 17, 18, 19, 20, 21, 22, 23), values.high, allowed.high);
    __m128i best = _mm_max_epi16(_mm_max_epi16(values.low, values.middle), values.high);
    best = _mm_max_epi16(best, _mm_shuffle_epi32(best, 0x4E));
    best = _mm_max_epi16(best, _mm_shuffle_epi32(best, 0xB1));
    best = _mm_max_epi16(best, _mm_shufflelo_epi16(best, 0xB1));
    best = _mm_shuffle_epi32(_mm_shufflelo_epi16(best, 0), 0);
    const std::int32_t highest = static_cast<std::int16_t>(_mm_cvtsi128_si32(best));
    const auto moving = static_cast<std::uint32_t>(HandLanes::headroom - highest) + weights.shift;
    if (highest == INT16_MIN || moving >= staying) return position;
    // Of the positions that move at that least, the nearer, then the lower.
    const __m128i low_middle = _mm_packs_epi16(_mm_and_si128(_mm_cmpeq_epi16(values.low, best), allowed.low),
                                               _mm_and_si128(_mm_cmpeq_epi16(values.middle, best), allowed.middle));
    const __m128i high =
        _mm_packs_epi16(_mm_and_si128(_mm_cmpeq_epi16(values.high, best), allowed.high), _mm_setzero_si128());
    const auto sources = static_cast<std::uint32_t>(_mm_movemask_epi8(low_middle)) |
                         static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16;
    const std::uint32_t below = sources & ((1U << position) - 1);
    const std::uint32_t above = sources >> (position + 1);
    if (below == 0) return position + 1 + static_cast<std::size_t>(std::countr_zero(above));
    const auto nearest_below = static_cast<std::size_t>(31 - std::countl_zero(below));
    if (above == 0) return nearest_below;
    const std::size_t nearest_above = position + 1 + static_cast<std::size_t>(std::countr_zero(above));
    return position - nearest_below <= nearest_above - position ? nearest_below : nearest_above;
}

#else

std::size_t source_of(const HandLanes& hand, std::size_t position, const HandWeights& weights)
{
    return source_of_portable(hand, position, weights);
}

#endif

std::size_t cheapest_position(const HandLanes& hand)
{
    std::size_t best = 0;
    for (std::size_t p = 1; p < hand_positions; ++p) {
        if (hand.heights[p] > hand.heights[best]) best = p;
    }
    return best;
}

} // namespace fretscribe
