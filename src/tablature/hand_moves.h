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
    // The highest at or below p, which is p itself if it ties.
    // Both worked out and one picked, which the compiler does without a
    // branch: on a track's columns either way is as likely.
    const std::uint32_t below = ties & ((2U << p) - 1);
    const auto highest_below = static_cast<std::size_t>(31 - std::countl_zero(below | 1U));
    const auto lowest_above = static_cast<std::size_t>(std::countr_zero(ties | 1U << 31)); // ties is not 0
    return below != 0 ? highest_below : lowest_above;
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

template <typename Lane>
constexpr Lanes make_lanes(Lane lane)
{
    Lanes lanes{};
    for (std::size_t q = 0; q < 16; ++q) lanes[q] = static_cast<std::uint8_t>(lane(q));
    return lanes;
}

// The scans below work on 255 less a cost, where the zeros a byte shift
// brings in lose every max, so that a step needs no fill and no add: lane q
// holds rise[q] - costs[q] = 255 - (costs[q] + 15 - q) going up, fall[q] -
// costs[q] = 255 - (costs[q] + q) going down.
alignas(16) inline constexpr Lanes rise = make_lanes([](std::size_t q) { return 240 + q; });
alignas(16) inline constexpr Lanes fall = make_lanes([](std::size_t q) { return 255 - q; });
// What takes each scan's lane p back to 255 less the cost of reaching p.
alignas(16) inline constexpr Lanes rise_back = make_lanes([](std::size_t p) { return 15 - p; });
alignas(16) inline constexpr Lanes fall_back = make_lanes([](std::size_t p) { return p; });

// Lane q of row p: |p - q|.
constexpr std::array<Lanes, hand_positions> make_distances()
{
    std::array<Lanes, hand_positions> rows{};
    for (std::size_t p = 0; p < hand_positions; ++p)
        rows[p] = make_lanes([p](std::size_t q) { return p > q ? p - q : q - p; });
    return rows;
}
alignas(16) inline constexpr std::array<Lanes, hand_positions> distances = make_distances();

// From p to the top position, one more below it: the top, the farthest
// above any other, wins a tie only where the hand is.
constexpr std::array<std::uint8_t, hand_positions> make_top_distances()
{
    std::array<std::uint8_t, hand_positions> moves{};
    for (std::size_t p = 0; p < hand_positions; ++p) moves[p] = static_cast<std::uint8_t>(16 - p + (p < 16 ? 1 : 0));
    return moves;
}
inline constexpr std::array<std::uint8_t, hand_positions> top_distances = make_top_distances();

inline __m128i load(const Lanes& lanes) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.data())); }

// The lane `pick` (a byte max or min) prefers over all the others, in every lane's place.
template <typename Pick>
[[gnu::always_inline]] inline __m128i spread_lane(__m128i v, Pick pick)
{
    v = pick(v, _mm_shuffle_epi32(v, 0x4E));
    v = pick(v, _mm_shuffle_epi32(v, 0xB1));
    // Each byte of the lowest dword doubled into a word, so that word
    // shuffles finish the job and the last leaves it in every lane.
    v = _mm_unpacklo_epi8(v, v);
    v = pick(v, _mm_shufflelo_epi16(v, 0x4E));
    v = pick(v, _mm_shufflelo_epi16(v, 0xB1));
    return _mm_shuffle_epi32(v, 0);
}

[[gnu::always_inline]] inline __m128i most_lane(__m128i v)
{
    return spread_lane(v, [](__m128i a, __m128i b) { return _mm_max_epu8(a, b); });
}

[[gnu::always_inline]] inline __m128i least_lane(__m128i v)
{
    return spread_lane(v, [](__m128i a, __m128i b) { return _mm_min_epu8(a, b); });
}

} // namespace hand_moves_detail

// As move_hand_portable, sixteen positions at a time: the 17th, the top of
// the neck, is worked out beside them. The costs must be at most
// hand_unreachable, as move_hand leaves them.
[[gnu::always_inline]] inline void move_hand(HandCosts& costs, std::uint32_t allowed)
{
    using namespace hand_moves_detail;
    const __m128i start = _mm_loadu_si128(reinterpret_cast<const __m128i*>(costs.data()));
    const int top = costs[16];

    // From below: each step lets the cheapest of 1, 2, 4, 8 lanes further down in.
    // The steps of 4 and 8 shuffle whole dwords, a lane that would take a zero
    // taking itself instead, which changes nothing and needs no copy.
    __m128i up = _mm_sub_epi8(load(rise), start);
    up = _mm_max_epu8(up, _mm_slli_si128(up, 1));
    up = _mm_max_epu8(up, _mm_slli_si128(up, 2));
    up = _mm_max_epu8(up, _mm_shuffle_epi32(up, 0x90));
    up = _mm_max_epu8(up, _mm_shuffle_epi32(up, 0x44));
    // And from above, the top position joining lane 15, which every lane sees.
    __m128i down = _mm_sub_epi8(load(fall), start);
    down = _mm_max_epu8(down, _mm_slli_si128(_mm_cvtsi32_si128(255 - 16 - top), 15));
    down = _mm_max_epu8(down, _mm_srli_si128(down, 1));
    down = _mm_max_epu8(down, _mm_srli_si128(down, 2));
    down = _mm_max_epu8(down, _mm_shuffle_epi32(down, 0xF9));
    down = _mm_max_epu8(down, _mm_shuffle_epi32(down, 0xEE));
    // 255 less the cost of reaching each position, 0 where it is not allowed.
    const int below_top = (_mm_extract_epi16(up, 7) >> 8) - 1;
    const __m128i allowed_lanes =
        _mm_set_epi64x(static_cast<std::int64_t>(byte_masks[static_cast<std::uint8_t>(allowed >> 8)]),
                       static_cast<std::int64_t>(byte_masks[static_cast<std::uint8_t>(allowed)]));
    const __m128i worth = _mm_and_si128(
        allowed_lanes, _mm_max_epu8(_mm_add_epi8(up, load(rise_back)), _mm_add_epi8(down, load(fall_back))));
    // The top position's, in lane 0 alone.
    // A mask rather than a branch: whether the top is allowed is as likely as not.
    const int top_allowed = -static_cast<int>((allowed >> 16) & 1U);
    const __m128i top_worth = _mm_cvtsi32_si128(top_allowed & std::max(255 - top, below_top));

    // Less the cheapest; a position not allowed comes out at 255 less the
    // cheapest, above any allowed one, and is cut down to hand_unreachable.
    const __m128i most = most_lane(_mm_max_epu8(worth, top_worth));
    const __m128i unreachable = _mm_set1_epi8(static_cast<char>(hand_unreachable));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(costs.data()), _mm_min_epu8(_mm_sub_epi8(most, worth), unreachable));
    costs[16] =
        static_cast<std::uint8_t>(_mm_cvtsi128_si32(_mm_min_epu8(_mm_sub_epi8(most, top_worth), unreachable)));
}

[[gnu::always_inline]] inline std::size_t hand_source(const HandCosts& before, std::size_t p)
{
    using namespace hand_moves_detail;
    const __m128i from =
        _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(before.data())), load(distances[p]));
    const __m128i cheapest = least_lane(from);
    if (before[16] + top_distances[p] <= (_mm_cvtsi128_si32(cheapest) & 0xFF)) return 16;
    return nearest_of(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(from, cheapest))), p);
}

#else

inline void move_hand(HandCosts& costs, std::uint32_t allowed) { move_hand_portable(costs, allowed); }
inline std::size_t hand_source(const HandCosts& before, std::size_t p) { return hand_source_portable(before, p); }

#endif

} // namespace fretscribe
