#pragma once
// The step of the hand's plan that runs twice a column: the least total of
// each hand position up to a column, from those up to the column before.
// Kept in 16 bits a position, so that eight go in a register: a portable
// step, and where SSE2 is there one that works eight positions at a time,
// held to each other by the tests.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "fingering/hand_model.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fretscribe {

// The 21 positions and three lanes more, in three registers of eight.
inline constexpr std::size_t hand_lanes = 24;

// A column's costs less their least, which changes no choice of the plan.
// A column costs at most 6 pitches left out and a wide span beside, far
// below the 16 bits' room.
struct ColumnLanes {
    alignas(16) std::array<std::int16_t, hand_lanes> costs{};
};
ColumnLanes column_lanes(const PositionCosts& costs);

// The totals up to a column, as their height below a ceiling: `headroom -
// total`, the least total at the ceiling itself, so that the lanes past the
// last position (0) and the zeros a lane shift brings in lose every
// comparison.
struct HandLanes {
    static constexpr std::int16_t headroom = 0x7FFF;
    alignas(16) std::array<std::int16_t, hand_lanes> heights{};

    HandLanes() { std::fill_n(heights.begin(), hand_positions, headroom); } // every position alike
    std::uint32_t total(std::size_t position) const
    {
        return static_cast<std::uint32_t>(headroom - heights[position]);
    }
};

// As step_hand on PositionCosts: the totals up to this column, brought back
// so that the least is 0 again.
void step_lanes_portable(HandLanes& hand, const ColumnLanes& column, const HandWeights& weights);

#if defined(__SSE2__)

namespace hand_steps_detail {

struct Lanes {
    __m128i low, middle, high; // positions 0-7, 8-15, 16-23
};

inline Lanes load(const std::array<std::int16_t, hand_lanes>& lanes)
{
    const auto* at = reinterpret_cast<const __m128i*>(lanes.data());
    return {_mm_load_si128(at), _mm_load_si128(at + 1), _mm_load_si128(at + 2)};
}

inline void store(const Lanes& v, std::array<std::int16_t, hand_lanes>& lanes)
{
    auto* at = reinterpret_cast<__m128i*>(lanes.data());
    _mm_store_si128(at, v.low);
    _mm_store_si128(at + 1, v.middle);
    _mm_store_si128(at + 2, v.high);
}

// Each lane p takes lane p - K (p + K), zeros coming in.
template <int K>
Lanes from_below(const Lanes& v)
{
    if constexpr (K == 16) {
        return {_mm_setzero_si128(), _mm_setzero_si128(), v.low};
    } else if constexpr (K == 8) {
        return {_mm_setzero_si128(), v.low, v.middle};
    } else {
        return {_mm_slli_si128(v.low, 2 * K),
                _mm_or_si128(_mm_slli_si128(v.middle, 2 * K), _mm_srli_si128(v.low, 16 - 2 * K)),
                _mm_or_si128(_mm_slli_si128(v.high, 2 * K), _mm_srli_si128(v.middle, 16 - 2 * K))};
    }
}

template <int K>
Lanes from_above(const Lanes& v)
{
    if constexpr (K == 16) {
        return {v.high, _mm_setzero_si128(), _mm_setzero_si128()};
    } else if constexpr (K == 8) {
        return {v.middle, v.high, _mm_setzero_si128()};
    } else {
        return {_mm_or_si128(_mm_srli_si128(v.low, 2 * K), _mm_slli_si128(v.middle, 16 - 2 * K)),
                _mm_or_si128(_mm_srli_si128(v.middle, 2 * K), _mm_slli_si128(v.high, 16 - 2 * K)),
                _mm_srli_si128(v.high, 2 * K)};
    }
}

inline Lanes higher(const Lanes& a, const Lanes& b)
{
    return {_mm_max_epi16(a.low, b.low), _mm_max_epi16(a.middle, b.middle), _mm_max_epi16(a.high, b.high)};
}

inline Lanes lowered(const Lanes& a, __m128i by)
{
    return {_mm_subs_epi16(a.low, by), _mm_subs_epi16(a.middle, by), _mm_subs_epi16(a.high, by)};
}

// One doubling pass: a lane takes the best of itself and those K away either
// way, K frets dearer.
template <int K>
void reach(Lanes& reached, std::int16_t shift_fret)
{
    const __m128i dearer = _mm_set1_epi16(static_cast<std::int16_t>(K * shift_fret));
    reached =
        higher(reached, higher(lowered(from_below<K>(reached), dearer), lowered(from_above<K>(reached), dearer)));
}

} // namespace hand_steps_detail

inline void step_lanes(HandLanes& hand, const ColumnLanes& column, const HandWeights& weights)
{
    using namespace hand_steps_detail;
    const auto shift_fret = static_cast<std::int16_t>(weights.shift_fret);
    const Lanes heights = load(hand.heights);
    // The best of every lane, a fret dearer a lane away, by doubling; a lane's
    // own height in it stays below staying's once a shift is paid.
    Lanes reached = heights;
    reach<1>(reached, shift_fret);
    reach<2>(reached, shift_fret);
    reach<4>(reached, shift_fret);
    reach<8>(reached, shift_fret);
    reach<16>(reached, shift_fret);
    const Lanes moved = lowered(reached, _mm_set1_epi16(static_cast<std::int16_t>(weights.shift)));
    const Lanes costs = load(column.costs);
    Lanes next = higher(heights, moved);
    next = {_mm_subs_epi16(next.low, costs.low), _mm_subs_epi16(next.middle, costs.middle),
            _mm_subs_epi16(next.high, costs.high)};
    // The lanes past the last position stay at 0.
    next.high = _mm_and_si128(next.high, _mm_set_epi16(0, 0, 0, -1, -1, -1, -1, -1));
    // Raised so that the best is at the ceiling again.
    __m128i best = _mm_max_epi16(_mm_max_epi16(next.low, next.middle), next.high);
    best = _mm_max_epi16(best, _mm_shuffle_epi32(best, 0x4E));
    best = _mm_max_epi16(best, _mm_shuffle_epi32(best, 0xB1));
    best = _mm_max_epi16(best, _mm_shufflelo_epi16(best, 0xB1));
    best = _mm_shuffle_epi32(_mm_shufflelo_epi16(best, 0), 0);
    const __m128i raise = _mm_sub_epi16(_mm_set1_epi16(HandLanes::headroom), best);
    next = {_mm_adds_epi16(next.low, raise), _mm_adds_epi16(next.middle, raise), _mm_adds_epi16(next.high, raise)};
    next.high = _mm_and_si128(next.high, _mm_set_epi16(0, 0, 0, -1, -1, -1, -1, -1));
    store(next, hand.heights);
}

#else

inline void step_lanes(HandLanes& hand, const ColumnLanes& column, const HandWeights& weights)
{
    step_lanes_portable(hand, column, weights);
}

#endif

} // namespace fretscribe
