#pragma once
// The step of the playable fingering's plan that runs once a column: the
// fewest frets the hand must move to reach each position, from the costs of
// the column before, kept for the positions the column's fingerings allow.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fretscribe {

// Hand positions 1 to 17: position p reaches frets p to p + 4, so 17 reaches 21.
inline constexpr std::size_t hand_positions = 17;

// The cost of each position, relative to the cheapest (0); a position the
// column does not allow costs hand_unreachable. Any allowed position lies
// within 16 moves of the cheapest, so costs stay below it.
using HandCosts = std::array<std::uint8_t, hand_positions>;
inline constexpr std::uint8_t hand_unreachable = 64;

// costs[p] becomes min over q of costs[q] + |p - q| where bit p of `allowed`
// is set, hand_unreachable elsewhere, all less the smallest of them.
// `allowed` must not be 0.
inline void move_hand_portable(HandCosts& costs, std::uint32_t allowed)
{
    HandCosts up{};   // the cheapest way to each position from at or below it
    HandCosts down{}; // from at or above it
    std::uint8_t from_below = costs[0];
    std::uint8_t from_above = costs[hand_positions - 1];
    up[0] = from_below;
    down[hand_positions - 1] = from_above;
    for (std::size_t p = 1; p < hand_positions; ++p) {
        from_below = std::min(static_cast<std::uint8_t>(from_below + 1), costs[p]);
        up[p] = from_below;
        const std::size_t q = hand_positions - 1 - p;
        from_above = std::min(static_cast<std::uint8_t>(from_above + 1), costs[q]);
        down[q] = from_above;
    }
    std::uint8_t cheapest = hand_unreachable;
    for (std::size_t p = 0; p < hand_positions; ++p) {
        up[p] = (allowed >> p) & 1U ? std::min(up[p], down[p]) : hand_unreachable;
        cheapest = std::min(cheapest, up[p]);
    }
    for (std::size_t p = 0; p < hand_positions; ++p)
        costs[p] = up[p] == hand_unreachable ? hand_unreachable : static_cast<std::uint8_t>(up[p] - cheapest);
}

// The position the hand came from to reach position p, given the costs
// before the column: the cheapest; on equal cost where it was, else the
// nearest lower position, else the nearest higher one.
inline std::size_t hand_source_portable(const HandCosts& before, std::size_t p)
{
    // The scan keeps the first it finds of equal cost, going down, then up.
    std::size_t best = p;
    const auto cost_from = [&](std::size_t q) { return before[q] + (q < p ? p - q : q - p); };
    for (std::size_t q = p; q-- > 0;) {
        if (cost_from(q) < cost_from(best)) best = q;
    }
    for (std::size_t q = p + 1; q < hand_positions; ++q) {
        if (cost_from(q) < cost_from(best)) best = q;
    }
    return best;
}

namespace hand_moves_detail {

// Of the positions whose bit is set in `ties`, p itself, else the nearest below, else the nearest above.
inline std::size_t nearest_of(std::uint32_t ties, std::size_t p)
{
    if ((ties >> p) & 1U) return p;
    const std::uint32_t below = ties & ((1U << p) - 1);
    if (below != 0) return static_cast<std::size_t>(31 - std::countl_zero(below));
    return static_cast<std::size_t>(std::countr_zero(ties));
}

} // namespace hand_moves_detail

#if defined(__SSE2__)

namespace hand_moves_detail {

// A byte of 0xFF for each set bit of a byte, the lowest bit first.
constexpr std::array<std::uint64_t, 256> make_byte_masks()
{
    std::array<std::uint64_t, 256> masks{};
    for (std::size_t bits = 0; bits < 256; ++bits) {
        for (std::size_t b = 0; b < 8; ++b) {
            if ((bits >> b) & 1U) masks[bits] |= std::uint64_t{0xFF} << (8 * b);
        }
    }
    return masks;
}
inline constexpr std::array<std::uint64_t, 256> byte_masks = make_byte_masks();

using Lanes = std::array<std::uint8_t, 16>;

// hand_unreachable in the lowest n lanes (low), or in the highest n (high),
// for n = 1, 2, 4, 8.
constexpr std::array<Lanes, 4> make_fill(bool low)
{
    std::array<Lanes, 4> fills{};
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t i = 0; i < (std::size_t{1} << k); ++i) fills[k][low ? i : 15 - i] = hand_unreachable;
    }
    return fills;
}
alignas(16) inline constexpr std::array<Lanes, 4> low_fill = make_fill(true);
alignas(16) inline constexpr std::array<Lanes, 4> high_fill = make_fill(false);

// Lane q of row p: |p - q|.
constexpr std::array<Lanes, hand_positions> make_distances()
{
    std::array<Lanes, hand_positions> rows{};
    for (std::size_t p = 0; p < hand_positions; ++p) {
        for (std::size_t q = 0; q < 16; ++q) rows[p][q] = static_cast<std::uint8_t>(p > q ? p - q : q - p);
    }
    return rows;
}
alignas(16) inline constexpr std::array<Lanes, hand_positions> distances = make_distances();

inline __m128i load(const Lanes& lanes) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.data())); }

// The smallest lane, in every lane's place.
inline int least_lane(__m128i v)
{
    v = _mm_min_epu8(v, _mm_unpackhi_epi64(v, v));
    v = _mm_min_epu8(v, _mm_shuffle_epi32(v, 0x55));
    v = _mm_min_epu8(v, _mm_shufflelo_epi16(v, 0x55));
    v = _mm_min_epu8(v, _mm_srli_epi16(v, 8));
    return _mm_cvtsi128_si32(v) & 0xFF;
}

} // namespace hand_moves_detail

// As move_hand_portable, sixteen positions at a time: the 17th, the top of
// the neck, is worked out beside them.
inline void move_hand(HandCosts& costs, std::uint32_t allowed)
{
    using namespace hand_moves_detail;
    const __m128i low1 = load(low_fill[0]), low2 = load(low_fill[1]), low4 = load(low_fill[2]),
                  low8 = load(low_fill[3]);
    const __m128i high1 = load(high_fill[0]), high2 = load(high_fill[1]), high4 = load(high_fill[2]),
                  high8 = load(high_fill[3]);
    const __m128i unreachable = _mm_set1_epi8(static_cast<char>(hand_unreachable));
    // Lane i: 16 - i, the moves from the top position down to position i + 1.
    const __m128i from_top = _mm_set_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);

    const __m128i start = _mm_loadu_si128(reinterpret_cast<const __m128i*>(costs.data()));
    const int top = costs[16];

    // From below: each step lets the cheapest of 1, 2, 4, 8 lanes further down in.
    __m128i up = start;
    up = _mm_min_epu8(up, _mm_add_epi8(_mm_or_si128(_mm_slli_si128(up, 1), low1), _mm_set1_epi8(1)));
    up = _mm_min_epu8(up, _mm_add_epi8(_mm_or_si128(_mm_slli_si128(up, 2), low2), _mm_set1_epi8(2)));
    up = _mm_min_epu8(up, _mm_add_epi8(_mm_or_si128(_mm_slli_si128(up, 4), low4), _mm_set1_epi8(4)));
    up = _mm_min_epu8(up, _mm_add_epi8(_mm_or_si128(_mm_slli_si128(up, 8), low8), _mm_set1_epi8(8)));
    // And from above, the top position included.
    __m128i down = start;
    down = _mm_min_epu8(down, _mm_add_epi8(_mm_or_si128(_mm_srli_si128(down, 1), high1), _mm_set1_epi8(1)));
    down = _mm_min_epu8(down, _mm_add_epi8(_mm_or_si128(_mm_srli_si128(down, 2), high2), _mm_set1_epi8(2)));
    down = _mm_min_epu8(down, _mm_add_epi8(_mm_or_si128(_mm_srli_si128(down, 4), high4), _mm_set1_epi8(4)));
    down = _mm_min_epu8(down, _mm_add_epi8(_mm_or_si128(_mm_srli_si128(down, 8), high8), _mm_set1_epi8(8)));
    down = _mm_min_epu8(down, _mm_add_epi8(_mm_set1_epi8(static_cast<char>(top)), from_top));
    __m128i reached = _mm_min_epu8(up, down);
    const int below_top = (_mm_extract_epi16(up, 7) >> 8) + 1;
    int reached_top = std::min(top, below_top);

    const __m128i allowed_lanes = _mm_set_epi64x(static_cast<std::int64_t>(byte_masks[(allowed >> 8) & 0xFFU]),
                                                 static_cast<std::int64_t>(byte_masks[allowed & 0xFFU]));
    reached = _mm_or_si128(_mm_and_si128(allowed_lanes, reached), _mm_andnot_si128(allowed_lanes, unreachable));
    if (((allowed >> 16) & 1U) == 0) reached_top = hand_unreachable;

    const int cheapest = std::min(least_lane(reached), reached_top);

    const __m128i relative = _mm_sub_epi8(reached, _mm_set1_epi8(static_cast<char>(cheapest)));
    reached = _mm_or_si128(_mm_and_si128(allowed_lanes, relative), _mm_andnot_si128(allowed_lanes, unreachable));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(costs.data()), reached);
    costs[16] =
        static_cast<std::uint8_t>(reached_top == hand_unreachable ? hand_unreachable : reached_top - cheapest);
}

inline std::size_t hand_source(const HandCosts& before, std::size_t p)
{
    using namespace hand_moves_detail;
    const __m128i from =
        _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(before.data())), load(distances[p]));
    const int from_top = before[16] + static_cast<int>(16 - p);
    const int cheapest = std::min(least_lane(from), from_top);
    const auto ties = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(from, _mm_set1_epi8(static_cast<char>(cheapest)))) |
        (from_top == cheapest ? 1 << 16 : 0));
    return nearest_of(ties, p);
}

#else

inline void move_hand(HandCosts& costs, std::uint32_t allowed) { move_hand_portable(costs, allowed); }
inline std::size_t hand_source(const HandCosts& before, std::size_t p) { return hand_source_portable(before, p); }

#endif

} // namespace fretscribe
