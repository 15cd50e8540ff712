#pragma once
// The step of the playable fingering's plan that runs once a column: the
// fewest frets the hand must move to reach each position, from the costs of
// the column before, kept for the positions the column's fingerings allow.

#include <algorithm>
#include <array>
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

// hand_unreachable in the lowest n lanes, or in the highest n.
inline __m128i low_lanes(int n)
{
    alignas(16) std::array<std::uint8_t, 16> lanes{};
    for (int i = 0; i < n; ++i) lanes[static_cast<std::size_t>(i)] = hand_unreachable;
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.data()));
}
inline __m128i high_lanes(int n)
{
    alignas(16) std::array<std::uint8_t, 16> lanes{};
    for (int i = 0; i < n; ++i) lanes[static_cast<std::size_t>(15 - i)] = hand_unreachable;
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.data()));
}

} // namespace hand_moves_detail

// As move_hand_portable, sixteen positions at a time: the 17th, the top of
// the neck, is worked out beside them.
inline void move_hand(HandCosts& costs, std::uint32_t allowed)
{
    using namespace hand_moves_detail;
    static const __m128i low1 = low_lanes(1), low2 = low_lanes(2), low4 = low_lanes(4), low8 = low_lanes(8);
    static const __m128i high1 = high_lanes(1), high2 = high_lanes(2), high4 = high_lanes(4), high8 = high_lanes(8);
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

    __m128i least = _mm_min_epu8(reached, _mm_unpackhi_epi64(reached, reached));
    least = _mm_min_epu8(least, _mm_shuffle_epi32(least, 0x55));
    least = _mm_min_epu8(least, _mm_shufflelo_epi16(least, 0x55));
    least = _mm_min_epu8(least, _mm_srli_epi16(least, 8));
    const int cheapest = std::min(_mm_cvtsi128_si32(least) & 0xFF, reached_top);

    const __m128i relative = _mm_sub_epi8(reached, _mm_set1_epi8(static_cast<char>(cheapest)));
    reached = _mm_or_si128(_mm_and_si128(allowed_lanes, relative), _mm_andnot_si128(allowed_lanes, unreachable));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(costs.data()), reached);
    costs[16] =
        static_cast<std::uint8_t>(reached_top == hand_unreachable ? hand_unreachable : reached_top - cheapest);
}

#else

inline void move_hand(HandCosts& costs, std::uint32_t allowed) { move_hand_portable(costs, allowed); }

#endif

} // namespace fretscribe
