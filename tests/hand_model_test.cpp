// The playable fingering's model and plan: a column's best fingering from
// each hand position against every way there is to play it, the plan the
// fingering uses against the plain one, and phrases a guitarist can check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "driver/tab.h"
#include "fingering/hand_model.h"
#include "fingering/hand_plan.h"
#include "fingering/hand_steps.h"
#include "fingering/packed_frets.h"
#include "fingering/plain_plan.h"
#include "fingering/playable.h"
#include "midiwriter/midi_writer.h"
#include "midiwriter/synthetic.h"
#include "support/captured_run.h"
#include "support/random.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

using testing::Random;

// Every way to put each pitch on a string or leave it out, priced as the
// model says, written out plainly: the least cost from one position. The
// hand covers four frets, three on a bass below the fifth fret, and
// stretches one either side; the lowest string has a price of its own open.
std::uint32_t least_cost_of_every_way(const ColumnPitches& column, std::size_t position, const StringVectors& strings,
                                      const HandWeights& w)
{
    const int first = static_cast<int>(position) + 1;
    const int hand = bass_tuning(strings) && first < 5 ? 3 : 4;
    const std::int16_t lowest =
        *std::min_element(strings.note_vect.begin(), strings.note_vect.begin() + strings.size());
    std::uint32_t best = UINT32_MAX;
    std::vector<int> string_of(column.count, -1);
    const auto visit = [&](const auto& self, std::size_t pitch) -> void {
        if (pitch == column.count) {
            std::uint32_t cost = w.left_out * column.dropped + w.position * static_cast<std::uint32_t>(position);
            int low = 99;
            int high = 0;
            std::set<int> used;
            for (std::size_t i = 0; i < column.count; ++i) {
                if (string_of[i] < 0) {
                    cost += w.left_out;
                    continue;
                }
                if (!used.insert(string_of[i]).second) return;
                const int fret = column.pitches[i] - strings.note_vect[static_cast<std::size_t>(string_of[i])];
                if (fret < 0 || fret > 21) return;
                if (fret == 0) {
                    const bool on_lowest = strings.note_vect[static_cast<std::size_t>(string_of[i])] == lowest;
                    cost += on_lowest ? w.open_lowest : w.open_string;
                    continue;
                }
                if (fret < first - 1 || fret > first + hand) return;
                if (fret == first - 1 || fret == first + hand) cost += w.stretch;
                low = std::min(low, fret);
                high = std::max(high, fret);
            }
            if (high > 0) {
                const auto span = static_cast<std::uint32_t>(high - low);
                const auto past = static_cast<std::uint32_t>(hand);
                cost += w.span * span + w.past_span * (span > past ? span - past : 0);
            }
            if (!used.empty()) {
                const auto outer = static_cast<std::uint32_t>(*used.rbegin() - *used.begin() + 1);
                cost += w.skipped_string * (outer - static_cast<std::uint32_t>(used.size()));
            }
            best = std::min(best, cost);
            return;
        }
        for (int st = -1; st < static_cast<int>(strings.size()); ++st) {
            string_of[pitch] = st;
            self(self, pitch + 1);
        }
    };
    visit(visit, 0);
    return best;
}

ColumnPitches random_column(Random& random, int largest = 6)
{
    std::set<int> pitches;
    const int root = random.between(40, 80);
    const int size = random.between(1, largest);
    while (static_cast<int>(pitches.size()) < size) pitches.insert(root + random.between(0, 14));
    ColumnPitches column;
    for (const int p : pitches) column.pitches[column.count++] = static_cast<std::uint8_t>(p);
    column.dropped = static_cast<std::uint8_t>(random.between(0, 1));
    return column;
}

TEST(HandModel, EachPositionsBestFingeringIsTheLeastOfEveryWay)
{
    const auto tuned = [](std::initializer_list<std::int16_t> lowest_first) {
        StringVectors strings;
        set_tuning(strings, std::vector<std::int16_t>(lowest_first));
        return strings;
    };
    struct Case {
        StringVectors strings;
        int rounds;
        int largest; // the most pitches of a column
    };
    const std::vector<Case> cases = {
        {StringVectors{}, 120, 6},
        {tuned({50, 55, 62, 67, 71, 74}), 120, 6}, // open G
        {tuned({40, 45, 50, 55, 59, 64}), 120, 6}, // a real guitar's pitch, not a bass's: six strings
        {tuned({40, 45, 50, 55}), 60, 4},          // a bass: its hand covers three frets low on the neck
        {tuned({35, 40, 45, 50, 55}), 40, 5},      // a five-string bass
        {tuned({52, 57, 62, 67}), 40, 4},          // four strings no lower than a guitar's: a guitar's hand
        {tuned({47, 52, 57, 62, 67, 71, 76}), 15, 5},
        {tuned({42, 47, 52, 57, 62, 67, 71, 76}), 15, 5},
    };
    Random random(3);
    for (const Case& c : cases) {
        const StringVectors& strings = c.strings;
        SCOPED_TRACE(::testing::Message() << strings.size() << " strings, the lowest " << lowest_open(strings));
        for (int round = 0; round < c.rounds; ++round) {
            // Every other column priced as an electric guitar's, its open strings dearer but the lowest.
            const HandWeights weights =
                hand_weights_for(round % 2 == 0 ? Instrument::acoustic_guitar : Instrument::electric_guitar);
            const ColumnPitches column = random_column(random, c.largest);
            const ColumnChoices choices = column_choices(column, strings, weights);
            for (std::size_t p = 0; p < hand_positions; ++p) {
                SCOPED_TRACE(::testing::Message() << "round " << round << ", position " << p);
                EXPECT_EQ(choices.costs[p], least_cost_of_every_way(column, p, strings, weights));
                // The frets given sound the column's pitches, each once, a string each,
                // and come back the same from the table that keeps them.
                const StringFrets& frets = choices.frets[p];
                EXPECT_EQ(unpack_frets(pack_frets(frets, p), p), frets);
                std::set<int> sounded;
                for (std::size_t st = 0; st < column_strings; ++st) {
                    if (frets[st] < 0) continue;
                    EXPECT_LT(st, strings.size());
                    const int pitch = strings.note_vect[st] + frets[st];
                    EXPECT_TRUE(std::find(column.pitches.begin(), column.pitches.begin() + column.count, pitch) !=
                                column.pitches.begin() + column.count);
                    EXPECT_TRUE(sounded.insert(pitch).second);
                }
            }
        }
    }
}

// The fourth fret of the low E string (note 44, which no other string
// sounds), with the index finger at the first fret: inside a guitarist's
// hand, a stretch for a bass player's. The same strings count as a bass's
// only with four or five of them. From the fifth fret up a bass player's
// hand covers four frets, one finger a fret.
TEST(HandModel, ABassHandCoversThreeFretsLowOnTheNeckAndFourFromTheFifth)
{
    ColumnPitches low_a_flat;
    low_a_flat.pitches[0] = 44;
    low_a_flat.count = 1;
    StringVectors bass;
    set_tuning(bass, std::vector<std::int16_t>{40, 45, 50, 55});
    StringVectors guitar;
    set_tuning(guitar, std::vector<std::int16_t>{40, 45, 50, 55, 59, 64});
    ASSERT_TRUE(bass_tuning(bass));
    ASSERT_FALSE(bass_tuning(guitar));
    const HandWeights w;
    const ColumnChoices on_bass = column_choices(low_a_flat, bass, w);
    const ColumnChoices on_guitar = column_choices(low_a_flat, guitar, w);
    EXPECT_EQ(on_guitar.costs[0], 0U);
    EXPECT_EQ(on_bass.costs[0], w.stretch);
    EXPECT_EQ(on_bass.frets[0][3], 4);
    EXPECT_EQ(on_guitar.frets[0][5], 4);
    // From the index finger at the fifth fret: a stretch back for both.
    EXPECT_EQ(on_guitar.costs[4], w.stretch + 4 * w.position);
    EXPECT_EQ(on_bass.costs[4], w.stretch + 4 * w.position);
    // From the sixth: out of reach for both, the pitch left out.
    EXPECT_EQ(on_bass.costs[5], w.left_out + 5 * w.position);

    // C (48), the low string's eighth fret or the A string's third: inside
    // the hand at the fifth fret; from the fourth only the third, a stretch back.
    ColumnPitches low_c;
    low_c.pitches[0] = 48;
    low_c.count = 1;
    const ColumnChoices c_on_bass = column_choices(low_c, bass, w);
    EXPECT_EQ(c_on_bass.costs[4], 4 * w.position);
    EXPECT_EQ(c_on_bass.frets[4][3], 8);
    EXPECT_EQ(c_on_bass.costs[3], w.stretch + 3 * w.position);
    EXPECT_EQ(c_on_bass.frets[3][2], 3);
}

// An open A (57) or the low E string's fifth fret, a stretch from the first
// position: an acoustic guitar's hand takes the open string, an electric
// one's the stretch. The open low E (52) costs both alike: the electric
// riff's pedal.
TEST(HandModel, AnElectricGuitarFretsWhatAnAcousticTakesOpenButTheLowString)
{
    const StringVectors strings;
    const HandWeights acoustic = hand_weights_for(Instrument::acoustic_guitar);
    const HandWeights electric = hand_weights_for(Instrument::electric_guitar);
    EXPECT_EQ(acoustic, HandWeights{});
    EXPECT_EQ(hand_weights_for(Instrument::other), HandWeights{});
    ColumnPitches open_a;
    open_a.pitches[0] = 57;
    open_a.count = 1;
    EXPECT_EQ(column_choices(open_a, strings, acoustic).frets[0][4], 0);
    EXPECT_EQ(column_choices(open_a, strings, electric).frets[0][5], 5);
    EXPECT_EQ(column_choices(open_a, strings, electric).costs[0], electric.stretch);
    ColumnPitches open_e;
    open_e.pitches[0] = 52;
    open_e.count = 1;
    for (const HandWeights& w : {acoustic, electric}) {
        const ColumnChoices choices = column_choices(open_e, strings, w);
        EXPECT_EQ(choices.frets[4][5], 0);
        EXPECT_EQ(choices.costs[4], HandWeights{}.open_lowest + 4 * w.position);
    }
}

TEST(HandModel, MovesCostAShiftAndEachFret)
{
    const HandWeights weights;
    EXPECT_EQ(move_cost(4, 4, weights), 0U);
    EXPECT_EQ(move_cost(4, 5, weights), 220U);
    EXPECT_EQ(move_cost(11, 1, weights), 400U);
}

// Column costs as a plan meets them: runs of the same few sets, as music
// has, and now and then a set anywhere on the neck.
std::vector<PositionCosts> random_costs(Random& random, std::size_t columns)
{
    const StringVectors strings;
    const HandWeights weights;
    std::vector<ColumnPitches> sets;
    for (int i = 0; i < 12; ++i) sets.push_back(random_column(random));
    std::vector<PositionCosts> costs;
    for (std::size_t c = 0; c < columns; ++c) {
        const ColumnPitches column =
            random.between(0, 9) == 0 ? random_column(random) : sets[static_cast<std::size_t>(random.between(0, 11))];
        costs.push_back(column_choices(column, strings, weights).costs);
    }
    return costs;
}

// The columns as the fast plan takes them.
std::vector<ColumnLanes> lanes_of(const std::vector<PositionCosts>& costs)
{
    std::vector<ColumnLanes> lanes;
    for (const PositionCosts& column : costs) lanes.push_back(column_lanes(column));
    return lanes;
}

// The step that works eight positions at a time is the portable one, lane
// for lane, on totals as plans leave them, and so is where the hand came from.
TEST(HandPlan, TheStepsAgreeLaneForLane)
{
    Random random(21);
    for (int round = 0; round < 200; ++round) {
        const std::vector<PositionCosts> costs = random_costs(random, 40);
        HandLanes fast;
        HandLanes portable;
        for (const PositionCosts& column : costs) {
            const ColumnLanes lanes = column_lanes(column);
            step_lanes(fast, lanes, HandWeights{});
            step_lanes_portable(portable, lanes, HandWeights{});
            ASSERT_EQ(fast.heights, portable.heights) << "round " << round;
            for (std::size_t p = 0; p < hand_positions; ++p)
                ASSERT_EQ(source_of(fast, p, HandWeights{}), source_of_portable(fast, p, HandWeights{}))
                    << "round " << round << ", position " << p;
        }
    }
}

TEST(HandPlan, TheFastPlanIsThePlainOneAcrossSegments)
{
    Random random(9);
    for (const std::size_t columns : {1U, 2U, 17U, 1023U, 1024U, 1025U, 2048U, 3001U}) {
        SCOPED_TRACE(columns);
        const std::vector<PositionCosts> costs = random_costs(random, columns);
        std::vector<std::uint8_t> fast;
        plan_hand(lanes_of(costs), HandWeights{}, fast);
        EXPECT_EQ(fast, plan_plainly(costs, HandWeights{}));
    }
    // Ties everywhere: columns every position plays alike.
    const std::vector<PositionCosts> flat(1500, PositionCosts{});
    std::vector<std::uint8_t> fast;
    plan_hand(lanes_of(flat), HandWeights{}, fast);
    EXPECT_EQ(fast, plan_plainly(flat, HandWeights{}));
    EXPECT_EQ(fast, std::vector<std::uint8_t>(1500, 0));
}

TEST(HandPlan, TheFingeringsPlanIsThePlainOneOnTracks)
{
    const std::string chords = testing::read_file(std::string(FRETSCRIBE_SOURCE_DIR) + "/../examples/chords.mid");
    struct Case {
        midiwriter::Bytes file;
        bool fold;
    };
    const std::vector<Case> cases{{midiwriter::synthetic_file(6000, 1, 4), true},
                                  {midiwriter::synthetic_file(2500, 2, 5), false},
                                  {midiwriter::Bytes(chords.begin(), chords.end()), false}};
    for (const Case& c : cases) {
        testing::CapturedRun run;
        run.g.settings.fit_fret = c.fold ? 1 : 0;
        run.g.reader.file_bytes = c.file;
        read_midi_file(run.g);
        run.g.reader.fp.close(); // the bytes go out of scope
        run.g.reader.file_bytes.reset();
        for (const track_node& track : run.g.db.music_db) {
            if (track.atoms.empty()) continue;
            PlayableState playable;
            TrackPlacement placement;
            place_track_playable(playable, run.g.settings, run.g.strings, track.atoms, placement, HandWeights{});
            std::vector<PositionCosts> costs;
            for (const ColumnPitches& column : playable_columns(playable, run.g.settings, run.g.strings, track.atoms))
                costs.push_back(column_choices(column, run.g.strings, HandWeights{}).costs);
            EXPECT_EQ(playable.track.positions, plan_plainly(costs, HandWeights{}));
        }
    }
}

// One state for every track keeps the columns' costs from one track to the
// next, whatever weights each track has: each is placed as a state of its
// own would place it. The weights change in the open strings' prices alone
// (some columns worked out again), in the hand's moves alone (none), and in
// the rest (all).
TEST(HandPlan, ATrackOfOtherWeightsIsPlacedAsAFreshStatePlacesIt)
{
    const midiwriter::Bytes file = midiwriter::synthetic_file(3000, 2, 6);
    testing::CapturedRun run;
    run.g.settings.fit_fret = 1;
    run.g.reader.file_bytes = file;
    read_midi_file(run.g);
    run.g.reader.fp.close(); // the bytes go out of scope
    run.g.reader.file_bytes.reset();
    const HandWeights acoustic = hand_weights_for(Instrument::acoustic_guitar);
    const HandWeights electric = hand_weights_for(Instrument::electric_guitar);
    HandWeights slow_moves = electric;
    slow_moves.shift = 400;
    HandWeights wide_hand = slow_moves;
    wide_hand.stretch = 20;
    PlayableState kept;
    std::size_t placed = 0;
    for (const HandWeights& weights : {acoustic, electric, electric, acoustic, slow_moves, wide_hand, acoustic}) {
        for (const track_node& track : run.g.db.music_db) {
            if (track.atoms.empty()) continue;
            SCOPED_TRACE(placed);
            TrackPlacement by_kept;
            place_track_playable(kept, run.g.settings, run.g.strings, track.atoms, by_kept, weights);
            PlayableState fresh;
            TrackPlacement by_fresh;
            place_track_playable(fresh, run.g.settings, run.g.strings, track.atoms, by_fresh, weights);
            ASSERT_EQ(by_kept.notes.size(), by_fresh.notes.size());
            for (std::size_t n = 0; n < by_kept.notes.size(); ++n) {
                ASSERT_EQ(by_kept.notes[n].string, by_fresh.notes[n].string) << "note " << n;
                ASSERT_EQ(by_kept.notes[n].fret, by_fresh.notes[n].fret) << "note " << n;
            }
            ++placed;
        }
    }
    EXPECT_EQ(placed, 14U);
}

// However many columns no string plays, the run keeps one entry for them
// all, not one each.
TEST(HandPlan, KeepsColumnsNoStringPlaysOnce)
{
    const midiwriter::Bytes file = midiwriter::synthetic_file(3000, 1, 4);
    testing::CapturedRun run;
    run.g.reader.file_bytes = file;
    read_midi_file(run.g);
    run.g.reader.fp.close(); // the bytes go out of scope
    run.g.reader.file_bytes.reset();
    const StringVectors high{{127, 126, 125, 124, 123, 122}, {127, 126, 125, 124, 123, 122}};
    PlayableState playable;
    for (const track_node& track : run.g.db.music_db) {
        if (track.atoms.empty()) continue;
        TrackPlacement placement;
        place_track_playable(playable, run.g.settings, high, track.atoms, placement, HandWeights{});
        EXPECT_EQ(placement.not_shown, track.atoms.size());
    }
    EXPECT_EQ(playable.caches.costs.size(), 1U);
}

} // namespace
} // namespace fretscribe
