// The run's fingering behind one interface: the options choose it once, and
// each fingering keeps tables for the strings it last placed on, begun afresh
// when other strings come (--octave and --auto give tracks strings of their
// own): a track is then placed as a fresh fingering places it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/goptions.h"
#include "driver/tab.h"
#include "fingering/nearest_hand.h"
#include "fingering/octave.h"
#include "fingering/track_fingering.h"
#include "fingering/tunings.h"
#include "midiwriter/synthetic.h"
#include "support/captured_run.h"

namespace fretscribe {
namespace {

TEST(TrackFingering, TheOptionsChooseIt)
{
    struct Case {
        std::vector<std::string> options;
        std::string_view name;
        bool by_lines; // the printer places its notes line by line
    };
    const Case cases[] = {
        {{}, "nearest", true},
        {{"--fingering=playable"}, "playable", false},
        {{"--auto"}, "playable", false},
        {{"--auto", "--fingering=nearest"}, "nearest", true},
        {{"--string-channels=1"}, "string-channels", false},
        // The channels name the strings, whatever fingering is asked for.
        {{"--fingering=playable", "--string-channels=3"}, "string-channels", false},
    };
    for (const Case& c : cases) {
        testing::CapturedRun run;
        std::vector<std::string> args{"fretscribe"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("x.mid");
        SCOPED_TRACE(::testing::PrintToString(args));
        ASSERT_TRUE(get_options(run.g.settings, run.g.strings, run.g.console, args));
        const std::unique_ptr<TrackFingering> fingering = fingering_for(run.g.settings, 96);
        EXPECT_EQ(fingering->name(), c.name);
        EXPECT_EQ(fingering->line_hand(run.g.strings) != nullptr, c.by_lines);
    }
}

// The tracks of a synthetic file, read as a run reads them.
struct ReadFile {
    testing::CapturedRun run;

    explicit ReadFile(const midiwriter::Bytes& file)
    {
        run.g.reader.file_bytes = file;
        read_midi_file(run.g);
        run.g.reader.fp.close(); // the bytes go out of scope
        run.g.reader.file_bytes.reset();
    }
};

TEST(TrackFingering, OtherStringsArePlacedOnAsByAFreshFingering)
{
    ReadFile file(midiwriter::synthetic_file(4000, 2, 7));
    const Settings& settings = file.run.g.settings;
    const StringVectors standard = file.run.g.strings;
    StringVectors drop_d = standard;
    tune_dropd(drop_d);
    const std::vector<StringVectors> strings_in_turn{standard, moved_strings(standard, 1), drop_d, standard};
    for (const Fingering way : {Fingering::nearest, Fingering::playable}) {
        Settings chosen = settings;
        chosen.fingering = way;
        const std::unique_ptr<TrackFingering> kept = fingering_for(chosen, file.run.g.reader.division);
        SCOPED_TRACE(std::string(kept->name()));
        for (const StringVectors& strings : strings_in_turn) {
            for (const track_node& track : file.run.g.db.music_db) {
                if (track.atoms.empty()) continue;
                TrackPlacement by_kept;
                TrackPlacement by_fresh;
                kept->place_track(track, strings, by_kept);
                fingering_for(chosen, file.run.g.reader.division)->place_track(track, strings, by_fresh);
                ASSERT_EQ(by_kept.notes.size(), track.atoms.size());
                EXPECT_EQ(by_kept.not_shown, by_fresh.not_shown);
                EXPECT_TRUE(std::equal(by_kept.notes.begin(), by_kept.notes.end(), by_fresh.notes.begin(),
                                       [](const NotePlacement& a, const NotePlacement& b) {
                                           return a.string == b.string && a.fret == b.fret && a.why_not == b.why_not;
                                       }));
            }
        }
    }
}

// The hand the printer places with is the one the documents' placing used,
// begun afresh for other strings too.
TEST(TrackFingering, TheHandForOtherStringsPlacesAsAFreshHand)
{
    ReadFile file(midiwriter::synthetic_file(2000, 1, 3));
    const Settings& settings = file.run.g.settings;
    const StringVectors standard = file.run.g.strings;
    const StringVectors higher = moved_strings(standard, 1);
    const std::unique_ptr<TrackFingering> nearest = fingering_for(settings, file.run.g.reader.division);
    const track_node& track = file.run.g.db.music_db.back(); // after the conductor track
    ASSERT_FALSE(track.atoms.empty());
    TrackPlacement placement;
    nearest->place_track(track, standard, placement);
    NearestHand* const hand = nearest->line_hand(higher);
    ASSERT_NE(hand, nullptr);
    NearestHand fresh;
    for (std::int16_t note = 0; note < 128; ++note) {
        SCOPED_TRACE(note);
        begin_line(*hand);
        begin_line(fresh);
        ColumnFrets by_kept;
        ColumnFrets by_fresh;
        EXPECT_EQ(place_nearest(*hand, by_kept, note, settings, higher),
                  place_nearest(fresh, by_fresh, note, settings, higher));
        EXPECT_EQ(by_kept.frets, by_fresh.frets);
        EXPECT_EQ(by_kept.info, by_fresh.info);
    }
}

} // namespace
} // namespace fretscribe
