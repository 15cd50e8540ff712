#pragma once
// The step of the playable fingering's plan that runs once a column: the
// fewest frets the hand must move to reach each position, from the costs of
// the column before, kept for the positions the column's fingerings allow;
// and where the hand may have come from to reach each.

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

// The cost of each position, less the cheapest before the step that made
// them; a position the column does not allow costs hand_unreachable. The
// costs a step makes lie within 16 of each other and at most 16 above the
// cheapest before it, so they stay at 32 or below.
using HandCosts = std::array<std::uint8_t, hand_positions>;
inline constexpr std::uint8_t hand_unreachable = 64;

// For each position, where the hand came from to reach it at the least cost,
// given the costs before a step: on equal cost where it was, else the
// nearest lower position, else the nearest higher one.
using HandSources = std::array<std::uint8_t, hand_positions>;

namespace hand_moves_detail {

// The fewest moves to each position: min over q of costs[q] + |p - q|.
inline HandCosts reach(const HandCosts& costs)
{
    HandCosts up{}; // the cheapest way to each position from at or below it
    std::uint8_t from_below = costs[0];
    up[0] = from_below;
    for (std::size_t p = 1; p < hand_positions; ++p) {
        from_below = std::min(static_cast<std::uint8_t>(from_below + 1), costs[p]);
        up[p] = from_below;
    }
    std::uint8_t from_above = costs[hand_positions - 1];
    for (std::size_t q = hand_positions; q-- > 0;) {
        from_above = std::min(static_cast<std::uint8_t>(from_above + 1), costs[q]);
        up[q] = std::min(up[q], from_above);
    }
    return up;
}

} // namespace hand_moves_detail

// costs[p] becomes min over q of costs[q] + |p - q| where bit p of `allowed`
// is set, hand_unreachable elsewhere, all less the smallest cost before.
// `allowed` must not be 0.
inline void move_hand_portable(HandCosts& costs, std::uint32_t allowed)
{
    const std::uint8_t cheapest = *std::min_element(costs.begin(), costs.end());
    const HandCosts reached = hand_moves_detail::reach(costs);
    for (std::size_t p = 0; p < hand_positions; ++p)
        costs[p] = (allowed >> p) & 1U ? static_cast<std::uint8_t>(reached[p] - cheapest) : hand_unreachable;
}

// The sources of a step from `before`, as HandSteps::step gives them.
inline HandSources hand_sources_portable(const HandCosts& before)
{
    HandSources sources{};
    for (std::size_t p = 0; p < hand_positions; ++p) {
        // The scan keeps the first it finds of equal cost, going down, then up.
        std::size_t best = p;
        const auto cost_from = [&](std::size_t q) { return before[q] + (q < p ? p - q : q - p); };
        for (std::size_t q = p; q-- > 0;) {
            if (cost_from(q) < cost_from(best)) best = q;
        }
        for (std::size_t q = p + 1; q < hand_positions; ++q) {
            if (cost_from(q) < cost_from(best)) best = q;
        }
        sources[p] = static_cast<std::uint8_t>(best);
    }
    return sources;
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
// Lane q: q + 1, for the highest of some lanes below; 255 - q, for the lowest above.
alignas(16) inline constexpr Lanes after_lane = make_lanes([](std::size_t q) { return q + 1; });
alignas(16) inline constexpr Lanes below_255 = make_lanes([](std::size_t q) { return 255 - q; });
// Every lane but the first, which has none below it.
alignas(16) inline constexpr Lanes above_first = make_lanes([](std::size_t q) { return q == 0 ? 0 : 255; });

inline __m128i load(const Lanes& lanes) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.data())); }

// The smallest lane, in every lane's place.
[[gnu::always_inline]] inline __m128i least_lane(__m128i v)
{
    v = _mm_min_epu8(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_min_epu8(v, _mm_shuffle_epi32(v, 0xB1));
    // Each byte of the lowest dword doubled into a word, so that word
    // shuffles finish the job and the last leaves it in every lane.
    v = _mm_unpacklo_epi8(v, v);
    v = _mm_min_epu8(v, _mm_shufflelo_epi16(v, 0x4E));
    v = _mm_min_epu8(v, _mm_shufflelo_epi16(v, 0xB1));
    return _mm_shuffle_epi32(v, 0);
}

} // namespace hand_moves_detail

// The hand's costs as the plan takes them from column to column, kept in
// registers between steps: a track's steps follow one another, and each
// waits for the one before.
class HandSteps {
public:
    explicit HandSteps(const HandCosts& costs)
        : low_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(costs.data()))),
          top_(_mm_set1_epi8(static_cast<char>(costs[hand_positions - 1])))
    {
    }

    HandCosts costs() const
    {
        HandCosts costs;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(costs.data()), low_);
        costs[hand_positions - 1] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(top_));
        return costs;
    }

    // As move_hand_portable, sixteen positions at a time, the 17th, the top
    // of the neck, in every lane of a register beside them. Puts the step's
    // sources, as hand_sources_portable gives them, into `sources`.
    [[gnu::always_inline]] void step(std::uint32_t allowed, HandSources& sources)
    {
        using namespace hand_moves_detail;
        const __m128i start = low_;
        const __m128i ones = _mm_set1_epi8(-1);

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
        down = _mm_max_epu8(down, _mm_slli_si128(_mm_sub_epi8(_mm_set1_epi8(static_cast<char>(255 - 16)), top_), 15));
        down = _mm_max_epu8(down, _mm_srli_si128(down, 1));
        down = _mm_max_epu8(down, _mm_srli_si128(down, 2));
        down = _mm_max_epu8(down, _mm_shuffle_epi32(down, 0xF9));
        down = _mm_max_epu8(down, _mm_shuffle_epi32(down, 0xEE));
        // 255 less the fewest moves to each position; the top's, from lane 15
        // one fret up or from where it is, in every lane.
        const __m128i reached = _mm_max_epu8(_mm_add_epi8(up, load(rise_back)), _mm_add_epi8(down, load(fall_back)));
        __m128i below_top = _mm_unpackhi_epi8(up, up);
        below_top = _mm_shuffle_epi32(_mm_shufflehi_epi16(below_top, 0xFF), 0xFF);
        const __m128i kept_top = _mm_xor_si128(top_, ones);
        const __m128i top_reached = _mm_max_epu8(kept_top, _mm_subs_epu8(below_top, _mm_set1_epi8(1)));

        // Less the cheapest before the step, which is worked out beside the
        // scans rather than after them. A position not allowed comes out at
        // 255 less that, cut down to hand_unreachable.
        const __m128i above_cheapest = _mm_xor_si128(least_lane(_mm_min_epu8(start, top_)), ones); // 255 less it
        const __m128i allowed_lanes =
            _mm_set_epi64x(static_cast<std::int64_t>(byte_masks[static_cast<std::uint8_t>(allowed >> 8)]),
                           static_cast<std::int64_t>(byte_masks[static_cast<std::uint8_t>(allowed)]));
        // A mask rather than a branch: whether the top is allowed is as likely as not.
        const __m128i top_allowed = _mm_set1_epi32(-static_cast<int>((allowed >> 16) & 1U));
        const __m128i unreachable = _mm_set1_epi8(static_cast<char>(hand_unreachable));
        low_ = _mm_min_epu8(_mm_sub_epi8(above_cheapest, _mm_and_si128(allowed_lanes, reached)), unreachable);
        top_ = _mm_min_epu8(_mm_sub_epi8(above_cheapest, _mm_and_si128(top_allowed, top_reached)), unreachable);

        // Where the hand came from. Along the cheapest way to p the cost
        // falls by one a fret, so it came from p where staying is as cheap
        // as any way, else from the nearest position below that can stay
        // where the position below p costs one less, else from the nearest
        // above that can stay.
        const __m128i stays = _mm_cmpeq_epi8(reached, _mm_xor_si128(start, ones));
        const __m128i top_stays = _mm_cmpeq_epi8(top_reached, kept_top);
        const __m128i from_below =
            _mm_and_si128(load(above_first), _mm_cmpeq_epi8(_mm_slli_si128(reached, 1), _mm_sub_epi8(reached, ones)));
        // One more than the highest staying position at or below each lane (0: none).
        __m128i below = _mm_and_si128(stays, load(after_lane));
        below = _mm_max_epu8(below, _mm_slli_si128(below, 1));
        below = _mm_max_epu8(below, _mm_slli_si128(below, 2));
        below = _mm_max_epu8(below, _mm_slli_si128(below, 4));
        below = _mm_max_epu8(below, _mm_slli_si128(below, 8));
        // 255 less the lowest staying position at or above each lane, the top above them all.
        __m128i above = _mm_max_epu8(_mm_and_si128(stays, load(below_255)),
                                     _mm_and_si128(top_stays, _mm_set1_epi8(static_cast<char>(255 - 16))));
        above = _mm_max_epu8(above, _mm_srli_si128(above, 1));
        above = _mm_max_epu8(above, _mm_srli_si128(above, 2));
        above = _mm_max_epu8(above, _mm_srli_si128(above, 4));
        above = _mm_max_epu8(above, _mm_srli_si128(above, 8));
        const __m128i take_below = _mm_or_si128(stays, from_below);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sources.data()),
                         _mm_or_si128(_mm_and_si128(take_below, _mm_sub_epi8(below, _mm_set1_epi8(1))),
                                      _mm_andnot_si128(take_below, _mm_xor_si128(above, ones))));
        // The top stays, or came from the highest position below it that
        // can: masked in, as which is as likely as not.
        const auto below_the_top = static_cast<unsigned>(_mm_extract_epi16(below, 7) >> 8) - 1U;
        const unsigned top_stays_mask = 0U - (static_cast<unsigned>(_mm_cvtsi128_si32(top_stays)) & 1U);
        sources[hand_positions - 1] =
            static_cast<std::uint8_t>((top_stays_mask & (hand_positions - 1)) | (~top_stays_mask & below_the_top));
    }

private:
    __m128i low_; // positions 1 to 16
    __m128i top_; // position 17, in every lane
};

#else

class HandSteps {
public:
    explicit HandSteps(const HandCosts& costs) : costs_(costs) {}
    HandCosts costs() const { return costs_; }
    void step(std::uint32_t allowed, HandSources& sources)
    {
        sources = hand_sources_portable(costs_);
        move_hand_portable(costs_, allowed);
    }

private:
    HandCosts costs_;
};

#endif

} // namespace fretscribe
