// The short way for chords of up to six pitches must give the general
// search's answers: the same best rank and positions, and the same fingering
// from each position.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "fingering/fingering_search.h"
#include "fingering/tunings.h"

namespace fretscribe {
namespace {

PitchKey key_of(const std::vector<std::uint8_t>& pitches)
{
    PitchKey key;
    for (const std::uint8_t pitch : pitches) key.bits[pitch >> 6] |= std::uint64_t{1} << (pitch & 63);
    return key;
}

// Checks one set of pitches; returns whether the short way took it. The
// short way keeps what it finds in `kept_strings`, so later sets also check
// what it kept.
bool agrees(const std::vector<std::uint8_t>& pitches, const PlayableTables& tables,
            std::vector<KeptStrings>& kept_strings, const StringVectors& strings)
{
    const PitchKey key = key_of(pitches);
    const std::uint32_t searched = search_choices(key, tables, strings);
    const std::uint32_t rank = searched >> rank_shift;
    const auto chord = small_chord(key);
    if (!chord) {
        EXPECT_GT(pitches.size(), 6U);
        return false;
    }
    const auto short_choices = small_chord_choices(*chord, tables);
    if (short_choices) {
        EXPECT_EQ(*short_choices, searched);
    } else {
        // Left to the search: open strings alone show a best set, or no
        // position shows a chord of four to six whole.
        EXPECT_TRUE((searched & open_bit) != 0 || (chord->count > 3 && rank != 4 * chord->count + 3))
            << std::hex << searched;
    }
    for (std::uint8_t position = 0; position <= open_position; ++position) {
        const bool reached =
            position == open_position ? (searched & open_bit) != 0 : ((searched >> position) & 1U) != 0;
        if (!reached) continue;
        const ShownFingering shown = small_chord_fingering(*chord, rank, tables, kept_strings, strings, position);
        StringFrets frets{};
        for (std::size_t st = 0; st < 6; ++st) frets[st] = shown.fret(st);
        EXPECT_EQ(frets, search_fingering(key, tables, strings, searched, position))
            << "position index " << int{position};
        // Each string's pitch beside its fret, 0xFF where none and past the strings.
        std::uint64_t sounding = ~std::uint64_t{0};
        for (std::size_t st = 6; st-- > 0;) {
            const std::int8_t fret = frets[st];
            sounding = sounding << 8 | (fret < 0 ? 0xFFU : tables.string_pitch[st][static_cast<std::size_t>(fret)]);
        }
        EXPECT_EQ(shown.pitches, sounding | 0xFFFFULL << 48) << "position index " << int{position};
    }
    return short_choices.has_value();
}

std::size_t pitch_count(const PlayableTables& tables)
{
    std::size_t count = 0;
    while (count < playable_pitches && (count == 0 || tables.pitch_note[count] > tables.pitch_note[count - 1]))
        ++count;
    return count;
}

class ShortWay : public testing::TestWithParam<int> {};

TEST_P(ShortWay, AgreesWithTheSearch)
{
    StringVectors strings;
    switch (GetParam()) {
    case 1: tune_openg(strings); break;
    case 2:
        set_tuning(strings, {38, 45, 50, 55, 57, 62}); // D A D G A D
        break;
    case 3:
        set_tuning(strings, {40, 40, 47, 52, 64, 64}); // strings tuned alike
        break;
    default: break;
    }
    PlayableTables tables;
    prepare_pitches(tables, true, strings);
    std::vector<KeptStrings> kept_strings;
    const std::size_t count = pitch_count(tables);
    ASSERT_GT(count, 40U);

    std::size_t short_way = 0;
    for (std::uint8_t a = 0; a < count; ++a) {
        short_way += agrees({a}, tables, kept_strings, strings);
        for (auto b = static_cast<std::uint8_t>(a + 1); b < count; ++b)
            short_way += agrees({a, b}, tables, kept_strings, strings);
    }
    // Chords of three to eight pitches, most of them within an octave and a half, as played.
    std::mt19937 random(static_cast<std::uint32_t>(GetParam()));
    for (int round = 0; round < 30000; ++round) {
        const std::size_t size = 3 + random() % 6;
        const std::size_t low = random() % count;
        const std::size_t spread = random() % 4 == 0 ? count : 20;
        std::vector<std::uint8_t> pitches;
        for (std::size_t i = 0; i < size; ++i)
            pitches.push_back(static_cast<std::uint8_t>((low + random() % spread) % count));
        std::sort(pitches.begin(), pitches.end());
        pitches.erase(std::unique(pitches.begin(), pitches.end()), pitches.end());
        short_way += agrees(pitches, tables, kept_strings, strings);
    }
    // Most sets are shown whole: the short way must have been tried on them.
    EXPECT_GT(short_way, count * count / 4);
}

INSTANTIATE_TEST_SUITE_P(Tunings, ShortWay, testing::Values(0, 1, 2, 3));

} // namespace
} // namespace fretscribe
