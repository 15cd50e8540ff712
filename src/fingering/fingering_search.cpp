#include "fingering/fingering_search.h"

#include <algorithm>
#include <bit>
#include <span>

#include "fingering/placement.h"

namespace fretscribe {

namespace {

constexpr std::size_t string_count = 6;
constexpr int hand_span = 4; // the fretted notes of a column lie within four frets

constexpr std::uint8_t no_taker = 0xFF; // a string that plays none of the chord

// The fingerings of one set of pitches. A fingering puts distinct pitches on
// distinct strings, its fretted notes within hand_span frets. Fingerings are
// ranked by how many pitches they show, then whether they show the set's
// highest pitch, then its lowest: rank = 4 * count + 2 * highest + lowest.
class Search {
public:
    Search(const PitchKey& key, const PlayableTables& tables, const StringVectors& strings)
    {
        std::array<std::uint8_t, playable_pitches> pitches; // only the first `count` are read
        std::size_t count = 0;
        for (std::size_t word = 0; word < key.bits.size(); ++word) {
            for (std::uint64_t bits = key.bits[word]; bits != 0; bits &= bits - 1)
                pitches[count++] =
                    static_cast<std::uint8_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        }
        distinct_ = static_cast<int>(count);
        lowest_ = pitches[0];
        highest_ = pitches[count - 1];
        // Each string's choices in the order of their frets, the lowest first.
        for (std::size_t st = 0; st < string_count; ++st) {
            for (std::size_t i = 0; i < count; ++i) {
                const int fret = tables.pitch_note[pitches[i]] - strings.note_vect[st];
                if (fret < 0 || fret > highest_fret) continue;
                options_[st][option_count_[st]++] = {pitches[i], static_cast<std::int8_t>(fret)};
            }
        }
    }

    // The best rank, the positions from which some fingering of that rank can
    // be played, and whether open strings alone play one.
    std::uint32_t choices()
    {
        best_ = 0;
        windows_ = 0;
        open_ = false;
        survey(0, 0, false, false, no_low_fret, no_high_fret);
        return windows_ | (open_ ? open_bit : 0U) | (static_cast<std::uint32_t>(best_) << rank_shift);
    }

    // The fingering of the best rank from position index `position` (or
    // open_position: open strings alone) whose frets, read from the highest
    // string down with an unplayed string after every fret, come first.
    StringFrets fingering(std::uint32_t choices, std::uint8_t position)
    {
        best_ = static_cast<int>(choices >> rank_shift);
        // No fret reaches the open-strings window.
        window_low_ = position == open_position ? highest_fret + 1 : position + 1;
        frets_.fill(-1);
        find(0, 0, false, false);
        return frets_;
    }

private:
    struct Option {
        std::uint8_t pitch;
        std::int8_t fret;
    };
    static constexpr int no_low_fret = 99;   // the lowest fretted fret while none is fretted
    static constexpr int no_high_fret = -99; // the highest likewise

    bool used(std::uint8_t pitch, int placed) const
    {
        for (int i = 0; i < placed; ++i) {
            if (path_[static_cast<std::size_t>(i)] == pitch) return true;
        }
        return false;
    }

    // No fingering below this string can reach the best rank found.
    bool hopeless(std::size_t st, int placed) const
    {
        const int more = std::min(static_cast<int>(string_count - st), distinct_ - placed);
        return (placed + more) * 4 + 3 < best_;
    }

    void survey(std::size_t st, int placed, bool highest, bool lowest, int low_fret, int high_fret)
    {
        if (st == string_count) {
            const int rank = placed * 4 + (highest ? 2 : 0) + (lowest ? 1 : 0);
            if (rank < best_) return;
            if (rank > best_) {
                best_ = rank;
                windows_ = 0;
                open_ = false;
            }
            if (high_fret < 0) {
                open_ = true;
            } else {
                const int first = std::max(1, high_fret - hand_span);
                const int last = std::min(low_fret, static_cast<int>(fingering_positions));
                for (int p = first; p <= last; ++p) windows_ |= 1U << (p - 1);
            }
            return;
        }
        if (hopeless(st, placed)) return;
        const auto& options = options_[st];
        for (std::size_t i = 0; i < option_count_[st]; ++i) {
            const Option option = options[i];
            int low = low_fret;
            int high = high_fret;
            if (option.fret > 0) {
                low = std::min(low, static_cast<int>(option.fret));
                high = std::max(high, static_cast<int>(option.fret));
                if (high - low > hand_span) {
                    if (option.fret > high_fret) break; // the frets after it lie further up
                    continue;
                }
            }
            if (used(option.pitch, placed)) continue;
            path_[static_cast<std::size_t>(placed)] = option.pitch;
            survey(st + 1, placed + 1, highest || option.pitch == highest_, lowest || option.pitch == lowest_, low,
                   high);
        }
        survey(st + 1, placed, highest, lowest, low_fret, high_fret);
    }

    bool find(std::size_t st, int placed, bool highest, bool lowest)
    {
        if (st == string_count) return placed * 4 + (highest ? 2 : 0) + (lowest ? 1 : 0) == best_;
        if (hopeless(st, placed)) return false;
        const auto& options = options_[st];
        for (std::size_t i = 0; i < option_count_[st]; ++i) {
            const Option option = options[i];
            if (option.fret > 0 && (option.fret < window_low_ || option.fret > window_low_ + hand_span)) continue;
            if (used(option.pitch, placed)) continue;
            path_[static_cast<std::size_t>(placed)] = option.pitch;
            frets_[st] = option.fret;
            if (find(st + 1, placed + 1, highest || option.pitch == highest_, lowest || option.pitch == lowest_))
                return true;
        }
        frets_[st] = -1;
        return find(st + 1, placed, highest, lowest);
    }

    // Only the first option_count_[st] of a string are read: left unfilled, as a search starts often.
    std::array<std::array<Option, highest_fret + 1>, string_count> options_;
    std::array<std::size_t, string_count> option_count_{};
    int distinct_ = 0;
    std::uint8_t lowest_ = 0;
    std::uint8_t highest_ = 0;
    std::array<std::uint8_t, string_count> path_{}; // the pitches placed so far

    int best_ = 0;
    std::uint32_t windows_ = 0;
    bool open_ = false;

    int window_low_ = 1;
    StringFrets frets_{};
};

// A window's mask of strings takes seven bits of a word: six strings and a
// seventh kept clear, so that a lane's subtraction never borrows from the next.
constexpr std::uint64_t make_lane_bits(unsigned bit)
{
    std::uint64_t bits = 0;
    for (std::size_t lane = 0; lane < window_lanes; ++lane)
        bits |= std::uint64_t{1} << (window_lane_bits * lane + bit);
    return bits;
}
constexpr std::uint64_t lane_tops = make_lane_bits(6);
constexpr std::uint64_t lane_ones = make_lane_bits(0);

// Each lane less its lowest string.
std::uint64_t drop_lowest_string(std::uint64_t masks) { return masks & ((masks | lane_tops) - lane_ones); }

// The top bit of each lane that holds a string.
std::uint64_t some_string(std::uint64_t masks) { return ((masks | lane_tops) - lane_ones) & lane_tops; }

// The top bit of each lane that holds two strings, or three.
std::uint64_t two_strings(std::uint64_t masks) { return some_string(drop_lowest_string(masks)); }
std::uint64_t three_strings(std::uint64_t masks) { return two_strings(drop_lowest_string(masks)); }

// The lanes of one word where distinct strings can take every pitch of a
// chord of four or more: where every k of its pitches have k strings among
// them (Hall).
std::uint64_t whole_lanes(const SmallChord& chord, const PlayableTables& tables, std::size_t word)
{
    const auto masks = [&](std::size_t i) { return tables.window_strings[chord.pitches[i]][word]; };
    // By subset of the pitches: the strings they can take, and how many they
    // are. Only the subsets already met are read: left unfilled, as this
    // runs once a chord.
    std::array<std::uint64_t, 64> strings_of;
    std::array<std::uint8_t, 64> size_of;
    strings_of[0] = 0;
    size_of[0] = 0;
    std::uint64_t whole = lane_tops;
    for (unsigned subset = 1; subset < (1U << chord.count) && whole != 0; ++subset) {
        const unsigned rest = subset & (subset - 1);
        std::uint64_t strings = strings_of[rest] | masks(static_cast<std::size_t>(std::countr_zero(subset)));
        strings_of[subset] = strings;
        size_of[subset] = static_cast<std::uint8_t>(size_of[rest] + 1);
        for (int more = size_of[subset]; more > 1; --more) strings = drop_lowest_string(strings);
        whole &= some_string(strings);
    }
    return whole;
}

// For each set of a chord of up to three pitches (bit i: pitch i, the
// lowest first), the lanes of one word where distinct strings can take its
// pitches: where every k of them have k strings among them (Hall).
std::array<std::uint64_t, 8> set_lanes(const SmallChord& chord, const PlayableTables& tables, std::size_t word)
{
    const auto masks = [&](std::size_t i) {
        return i < chord.count ? tables.window_strings[chord.pitches[i]][word] : 0;
    };
    const std::uint64_t a = masks(0), b = masks(1), c = masks(2);
    std::array<std::uint64_t, 8> lanes{};
    lanes[0b001] = some_string(a);
    lanes[0b010] = some_string(b);
    lanes[0b100] = some_string(c);
    lanes[0b011] = lanes[0b001] & lanes[0b010] & two_strings(a | b);
    lanes[0b101] = lanes[0b001] & lanes[0b100] & two_strings(a | c);
    lanes[0b110] = lanes[0b010] & lanes[0b100] & two_strings(b | c);
    lanes[0b111] = lanes[0b011] & lanes[0b101] & lanes[0b110] & three_strings(a | b | c);
    return lanes;
}

// The sets of a chord of up to three pitches, the best rank first: no two
// have one rank.
constexpr std::array<unsigned, 1> lone_sets{0b1};
constexpr std::array<unsigned, 3> pair_sets{0b11, 0b10, 0b01};
constexpr std::array<unsigned, 7> triad_sets{0b111, 0b101, 0b110, 0b011, 0b100, 0b001, 0b010};

// Bit i for the top bit of each lane i. A product gathers the bits of five
// lanes at a time: with nine, two lanes' products would meet.
std::uint32_t bits_of_lanes(std::uint64_t tops)
{
    constexpr auto gather = [](std::size_t lanes) {
        std::uint64_t factor = 0;
        for (std::size_t lane = 0; lane < lanes; ++lane) factor |= std::uint64_t{1} << (32 - 6 * lane);
        return factor;
    };
    const std::uint64_t bits = tops >> 6; // bit 7 * i for lane i
    const std::uint64_t low = ((bits & 0x7FFFFFFFFULL) * gather(5)) >> 32;
    const std::uint64_t high = (((bits >> 35) & 0xFFFFFFFULL) * gather(4)) >> 32;
    return static_cast<std::uint32_t>((low & 0x1FU) | (high & 0xFU) << 5);
}

std::uint8_t strings_in_window(const SmallChord& chord, const PlayableTables& tables, std::size_t i,
                               std::size_t window)
{
    const std::uint64_t lanes = tables.window_strings[chord.pitches[i]][window / window_lanes];
    return static_cast<std::uint8_t>((lanes >> (window_lane_bits * (window % window_lanes))) & 0x3FU);
}

// The rank of a set of a chord's pitches, by their indices.
int rank_of(unsigned used, std::size_t count)
{
    return 4 * std::popcount(used) + 2 * static_cast<int>((used >> (count - 1)) & 1U) + static_cast<int>(used & 1U);
}

// The first fingering of `rank` in search_fingering's order that puts more
// of the chord's pitches, beside those in `used`, on strings from `st` on;
// byte st of `takers` holds the pitch indices string st can take.
bool place(std::uint64_t takers, std::size_t count, int rank, std::size_t st, unsigned used,
           std::array<std::uint8_t, string_count>& taken)
{
    const auto placed = static_cast<std::size_t>(std::popcount(used));
    if (st == string_count || placed == count) return rank_of(used, count) == rank;
    // As the search: no fingering from here reaches the rank.
    if (static_cast<int>(placed + std::min(string_count - st, count - placed)) * 4 + 3 < rank) return false;
    // The lower pitch first: on one string, the lower fret.
    for (unsigned free = static_cast<unsigned>(takers >> (8 * st)) & 0xFFU & ~used; free != 0; free &= free - 1) {
        const unsigned pick = free & (0U - free);
        taken[st] = static_cast<std::uint8_t>(std::countr_zero(pick));
        if (place(takers, count, rank, st + 1, used | pick, taken)) return true;
    }
    taken[st] = no_taker;
    return place(takers, count, rank, st + 1, used, taken);
}

// Byte st: bit st of a mask of strings.
constexpr std::array<std::uint64_t, 64> make_string_bytes()
{
    std::array<std::uint64_t, 64> bytes{};
    for (std::size_t mask = 0; mask < 64; ++mask) {
        for (std::size_t st = 0; st < string_count; ++st) bytes[mask] |= std::uint64_t{(mask >> st) & 1U} << (8 * st);
    }
    return bytes;
}
constexpr std::array<std::uint64_t, 64> string_bytes = make_string_bytes();

} // namespace

void prepare_pitches(PlayableTables& tables, bool fold, const StringVectors& strings)
{
    const auto& open = strings.note_vect;
    std::array<std::int32_t, playable_pitches> all{};
    std::size_t count = 0;
    for (const std::int16_t string_note : open) {
        for (std::int32_t fret = 0; fret <= highest_fret; ++fret) all[count++] = string_note + fret;
    }
    std::sort(all.begin(), all.end());
    count = static_cast<std::size_t>(std::unique(all.begin(), all.end()) - all.begin());
    for (std::size_t i = 0; i < count; ++i) tables.pitch_note[i] = static_cast<std::int16_t>(all[i]);
    tables.pitch_count = count;
    const auto end = all.begin() + static_cast<std::ptrdiff_t>(count);
    for (std::size_t st = 0; st < string_count; ++st) {
        for (std::int32_t fret = 0; fret <= highest_fret; ++fret)
            tables.string_pitch[st][static_cast<std::size_t>(fret)] =
                static_cast<std::uint8_t>(std::lower_bound(all.begin(), end, open[st] + fret) - all.begin());
    }
    // The strings each pitch can sound on from each position: open strings
    // from every one, frets p to p + 4 from position p.
    tables.window_strings = {};
    for (std::size_t st = 0; st < string_count; ++st) {
        for (std::size_t fret = 0; fret <= highest_fret; ++fret) {
            auto& windows = tables.window_strings[tables.string_pitch[st][fret]];
            for (std::size_t window = 0; window <= open_position; ++window) {
                const bool reached =
                    fret == 0 || (window < open_position && fret >= window + 1 && fret <= window + 5);
                if (reached)
                    windows[window / window_lanes] |= std::uint64_t{1}
                                                      << (window_lane_bits * (window % window_lanes) + st);
            }
        }
    }

    for (std::int32_t note = 0; note < 256; ++note) {
        std::int32_t pitch = note;
        std::uint8_t& entry = tables.note_pitch[static_cast<std::size_t>(note)];
        if (fold) {
            pitch = folded_pitch(pitch, strings);
        } else if (pitch < open[5]) {
            entry = pitch_below_strings;
            continue;
        }
        const auto found = std::lower_bound(all.begin(), end, pitch);
        entry = found != end && *found == pitch ? static_cast<std::uint8_t>(found - all.begin()) : pitch_out_of_reach;
    }
    tables.prepared = true;
}

std::uint32_t search_choices(const PitchKey& key, const PlayableTables& tables, const StringVectors& strings)
{
    return Search(key, tables, strings).choices();
}

StringFrets search_fingering(const PitchKey& key, const PlayableTables& tables, const StringVectors& strings,
                             std::uint32_t choices, std::uint8_t position)
{
    return Search(key, tables, strings).fingering(choices, position);
}

std::optional<SmallChord> small_chord(const PitchKey& key)
{
    // Filled where it is returned: a copy would read back as a whole the
    // bytes just written one by one, which waits for each of them.
    std::optional<SmallChord> small(std::in_place);
    SmallChord& chord = *small;
    for (std::size_t word = 0; word < key.bits.size(); ++word) {
        for (std::uint64_t bits = key.bits[word]; bits != 0; bits &= bits - 1) {
            if (chord.count == chord.pitches.size()) {
                small.reset();
                return small;
            }
            chord.pitches[chord.count++] =
                static_cast<std::uint8_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        }
    }
    return small;
}

std::optional<std::uint32_t> small_chord_choices(const SmallChord& chord, const PlayableTables& tables)
{
    std::uint32_t reach = 0;
    int rank = 4 * static_cast<int>(chord.count) + 3;
    const auto reach_of = [&](auto lanes_of) {
        std::uint32_t windows = 0;
        for (std::size_t word = 0; word < window_words; ++word)
            windows |= bits_of_lanes(lanes_of(word)) << (word * window_lanes);
        return windows;
    };
    if (chord.count <= 3) {
        // The best set that some window shows.
        const std::array<std::array<std::uint64_t, 8>, window_words> lanes{set_lanes(chord, tables, 0),
                                                                           set_lanes(chord, tables, 1)};
        const std::array<std::span<const unsigned>, 4> sets_by_count{{{}, lone_sets, pair_sets, triad_sets}};
        const std::span<const unsigned> sets = sets_by_count[chord.count];
        for (const unsigned set : sets) {
            reach = reach_of([&](std::size_t word) { return lanes[word][set]; });
            rank = rank_of(set, chord.count);
            if (reach != 0) break;
        }
    } else {
        reach = reach_of([&](std::size_t word) { return whole_lanes(chord, tables, word); });
    }
    // Where open strings alone show a best set, the positions that do so with
    // a fretted note are the search's to say.
    if (reach == 0 || (reach & open_bit) != 0) return std::nullopt;
    return reach | static_cast<std::uint32_t>(rank) << rank_shift;
}

ShownFingering small_chord_fingering(const SmallChord& chord, std::uint32_t rank, const PlayableTables& tables,
                                     std::vector<KeptStrings>& kept_strings, const StringVectors& strings,
                                     std::uint8_t position)
{
    std::uint64_t takers = 0;
    for (std::size_t i = 0; i < chord.count; ++i)
        takers |= string_bytes[strings_in_window(chord, tables, i, position)] << i;
    // Which string takes which pitch depends on these alone.
    const std::uint64_t kept_as = takers | std::uint64_t{chord.count} << 48 | std::uint64_t{rank} << 56;
    if (kept_strings.empty()) kept_strings.resize(kept_strings_slots);
    KeptStrings& kept = kept_strings[(kept_as * 0x9E3779B97F4A7C15ULL) >> (64 - kept_strings_bits)];
    if (kept.kept_as != kept_as) {
        kept.kept_as = kept_as;
        kept.taken.fill(no_taker);
        place(takers, chord.count, static_cast<int>(rank), 0, 0, kept.taken);
    }
    // The frets, and each string's pitch beside them: a string that takes no
    // pitch gets -1 and 0xFF, masked in rather than branched on (the compiler
    // branches on a plain choice, and strings take pitches at random).
    ShownFingering shown{0, 0};
    for (std::size_t st = string_count; st-- > 0;) {
        const std::uint8_t index = kept.taken[st];
        const unsigned unplayed = 0U - static_cast<unsigned>(index == no_taker); // all ones: no pitch
        const std::uint8_t pitch = chord.pitches[std::min<std::size_t>(index, chord.pitches.size() - 1)];
        const auto fret = static_cast<unsigned>(tables.pitch_note[pitch] - strings.note_vect[st]);
        shown.frets = shown.frets << 8 | ((fret | unplayed) & 0xFFU);
        shown.pitches = shown.pitches << 8 | ((pitch | unplayed) & 0xFFU);
    }
    shown.frets |= bytes_past_the_strings;
    shown.pitches |= bytes_past_the_strings;
    return shown;
}

} // namespace fretscribe
