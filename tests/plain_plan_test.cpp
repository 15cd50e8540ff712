// The whole-track plan of the hand, segments, checkpoints, left-out steps and
// all, must come out as the plain Viterbi pass plans it: the same rank and
// hand position for every column, and the fingering printed from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "driver/globals.h"
#include "driver/goptions.h"
#include "driver/tab.h"
#include "fingering/fingering_search.h"
#include "fingering/plain_plan.h"
#include "fingering/playable.h"
#include "support/captured_run.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

// A column's notes as the planners see them: the pitches strings can play.
struct Column {
    PitchKey key;
    std::size_t first_note = 0;
    std::size_t notes = 0;
};

// The columns of a track: a note and those after it with no time between.
std::vector<Column> columns_of(const NoteStore& notes, const PlayableTables& tables)
{
    std::vector<Column> columns;
    std::size_t index = 0;
    for (const stored_note note : notes) {
        if (columns.empty() || note.dt != 0) columns.push_back({{}, index, 0});
        const std::uint8_t pitch = tables.note_pitch[note.note];
        if (pitch < pitch_below_strings) columns.back().key.bits[pitch >> 6] |= std::uint64_t{1} << (pitch & 63);
        ++columns.back().notes;
        ++index;
    }
    return columns;
}

// Plans the track both ways and checks them column by column, and that the
// fingering printed is the one the plain plan's rank and position give.
void expect_plans_agree(const Settings& settings, const StringVectors& strings, const NoteStore& notes)
{
    PlayableState playable;
    TrackPlacement placement;
    place_track_playable(playable, settings, strings, notes, placement);
    const PlayableTables& tables = playable.tables;
    const std::vector<Column> columns = columns_of(notes, tables);
    std::vector<std::uint32_t> choices;
    for (const Column& column : columns)
        choices.push_back(column.key.empty() ? 0 : search_choices(column.key, tables, strings));
    const std::vector<PlannedColumn> plain = plan_plainly(choices);

    // Planned again, as the placing above planned it.
    const TrackPlan& fast = plan_track_playable(playable, settings, strings, notes);
    ASSERT_EQ(fast.size(), columns.size());
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < columns.size() && mismatches < 5; ++i) {
        if (choices[i] == 0) continue;
        SCOPED_TRACE(::testing::Message() << "column " << i << " of " << columns.size());
        const PlannedColumn planned = fast.planned(i);
        EXPECT_EQ(planned.rank(), plain[i].rank());
        EXPECT_EQ(int{planned.position()}, int{plain[i].position()});
        const StringFrets expected =
            search_fingering(columns[i].key, tables, strings, plain[i].rank() << rank_shift, plain[i].position());
        StringFrets placed;
        placed.fill(-1);
        for (std::size_t n = columns[i].first_note; n < columns[i].first_note + columns[i].notes; ++n) {
            const NotePlacement& note = placement.notes[n];
            if (note.string >= 0) placed[static_cast<std::size_t>(note.string)] = note.fret;
        }
        EXPECT_EQ(placed, expected);
        if (planned != plain[i] || placed != expected) ++mismatches;
    }
}

struct Tuning {
    const char* name;
    std::vector<std::string> options;
};

const Tuning tunings[] = {
    {"standard", {}},
    {"folded", {"-f"}},
    {"drop D, folded, transposed", {"-g", "1", "-f", "-t", "3"}},
    {"open G", {"-g", "2"}},
    {"D A D G A D, folded", {"--tuning", "D3,A3,D4,G4,A4,D5", "-f"}},
};

// The settings and strings a run with these options has.
void apply_options(testing::CapturedRun& run, const std::vector<std::string>& options)
{
    std::vector<std::string> args{"fretscribe"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("song.mid");
    ASSERT_EQ(get_options(run.g.settings, run.g.strings, run.g.console, args), 1);
}

// Random chords of one to eight notes anywhere from below the strings to
// above every fret, a pitch now and then twice, and lone notes between.
NoteStore random_track(std::uint32_t seed, std::size_t columns)
{
    std::mt19937 random(seed);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    NoteStore notes;
    for (std::size_t c = 0; c < columns; ++c) {
        const int size = between(0, 2) == 0 ? 1 : between(1, 8);
        const int root = between(30, 100);
        for (int n = 0; n < size; ++n) {
            const int note = between(0, 7) == 0 ? between(0, 127) : root + between(-5, 14);
            notes.push_back(n == 0 ? static_cast<std::uint32_t>(between(1, 200)) : 0,
                            static_cast<std::uint8_t>(std::clamp(note, 0, 127)), 1);
        }
    }
    return notes;
}

TEST(PlainPlan, FastPlanAgreesOnRandomChordsAcrossSegments)
{
    for (const Tuning& tuning : tunings) {
        testing::CapturedRun run;
        apply_options(run, tuning.options);
        // Around the segment length, where checkpoints fall, and several segments.
        for (const std::size_t columns : {1U, 2U, 1023U, 1024U, 1025U, 3000U}) {
            SCOPED_TRACE(::testing::Message() << tuning.name << ", " << columns << " columns");
            expect_plans_agree(run.g.settings, run.g.strings,
                               random_track(static_cast<std::uint32_t>(columns), columns));
        }
    }
}

// Runs of one column kind at a time cross segment ends: long stretches the
// hand needs no step for, then one it does.
TEST(PlainPlan, FastPlanAgreesWhereStepsAreLeftOutForLong)
{
    testing::CapturedRun run;
    apply_options(run, {});
    NoteStore notes;
    std::mt19937 random(7);
    // G4 (open strings alone), A4 (every position), F3 (the first position
    // alone), E6 and C7 (high positions), a high chord.
    const std::vector<std::vector<std::uint8_t>> kinds = {{67}, {69}, {53}, {88}, {96}, {79, 83, 86}};
    for (int run_of = 0; run_of < 40; ++run_of) {
        const std::vector<std::uint8_t>& kind = kinds[random() % kinds.size()];
        const std::size_t length = random() % 3 == 0 ? 1500 : 1 + random() % 40;
        for (std::size_t c = 0; c < length; ++c) {
            for (std::size_t n = 0; n < kind.size(); ++n) notes.push_back(n == 0 ? 10 : 0, kind[n], 1);
        }
    }
    expect_plans_agree(run.g.settings, run.g.strings, notes);
}

TEST(PlainPlan, FastPlanAgreesOnTheShippedFiles)
{
    const std::filesystem::path root = std::filesystem::path(FRETSCRIBE_SOURCE_DIR) / "..";
    std::vector<std::filesystem::path> files{root / "tests" / "fixtures" / "random-chords.mid"};
    for (const auto& entry : std::filesystem::directory_iterator(root / "examples")) {
        if (entry.path().extension() == ".mid") files.push_back(entry.path());
    }
    ASSERT_GE(files.size(), 3U);
    for (const std::filesystem::path& file : files) {
        for (const Tuning& tuning : tunings) {
            SCOPED_TRACE(::testing::Message() << file.filename() << ", " << tuning.name);
            testing::CapturedRun run;
            apply_options(run, tuning.options);
            const std::string bytes = testing::read_file(file.string());
            ASSERT_FALSE(bytes.empty());
            const std::vector<std::uint8_t> midi(bytes.begin(), bytes.end());
            run.g.reader.file_bytes = midi;
            read_midi_file(run.g);
            run.g.reader.fp.close(); // the bytes go out of scope
            run.g.reader.file_bytes.reset();
            for (const track_node& track : run.g.db.music_db) {
                if (!track.atoms.empty()) expect_plans_agree(run.g.settings, run.g.strings, track.atoms);
            }
        }
    }
}

// The plain plan itself, on columns small enough to plan by hand.
TEST(PlainPlan, MovesTheHandLeastAndBreaksTiesAsTheFastPlan)
{
    const auto at = [](std::initializer_list<int> positions) {
        std::uint32_t choices = 8U << rank_shift;
        for (const int p : positions) choices |= 1U << p;
        return choices;
    };
    const std::uint32_t open = open_bit | 8U << rank_shift;
    const std::uint32_t every = position_bits | 8U << rank_shift;
    struct Case {
        const char* what;
        std::vector<std::uint32_t> choices;
        std::vector<int> positions; // -1: a column no string plays
    };
    const std::vector<Case> cases = {
        {"the hand stays where both allow it", {at({2, 9}), at({9, 12})}, {9, 9}},
        {"the nearer of two ways there and back", {at({0}), at({4, 8}), at({0})}, {0, 4, 0}},
        {"open strings and no string leave the hand", {at({5}), open, 0, at({6, 12})}, {5, 17, -1, 6}},
        {"every position: where the next column has it", {at({3}), every, at({10})}, {3, 10, 10}},
        {"every position at the end: where the last left it", {at({7}), every}, {7, 7}},
        {"nothing needs the hand: the lowest position", {every, open}, {0, 17}},
        {"equal ways: from the nearest below", {at({4, 8}), at({6})}, {4, 6}},
        {"last positions alike: the lowest", {at({4, 8})}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PlannedColumn> planned = plan_plainly(c.choices);
        ASSERT_EQ(planned.size(), c.positions.size());
        for (std::size_t i = 0; i < planned.size(); ++i) {
            if (c.positions[i] < 0) continue;
            EXPECT_EQ(int{planned[i].position()}, c.positions[i]) << "column " << i;
            EXPECT_EQ(planned[i].rank(), 8U);
        }
    }
}

} // namespace
} // namespace fretscribe
