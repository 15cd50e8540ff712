// The performance table the reader keeps when techniques are asked for: the
// wheel's moves, the bend range the file sets, modulation and portamento,
// per track and channel, at the ticks they come.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "driver/tab.h"
#include "midiwriter/midi_writer.h"
#include "support/captured_run.h"

namespace fretscribe {
namespace {

using midiwriter::File;
using midiwriter::Track;
using Values = std::vector<TimedValue>;

MusicDb read_with(const File& file, bool keep_performance)
{
    const midiwriter::Bytes bytes = file.bytes();
    testing::CapturedRun run;
    run.g.db.keep_times = true;
    run.g.db.keep_performance = keep_performance;
    run.g.reader.file_bytes = bytes;
    read_midi_file(run.g);
    run.g.reader.fp.close(); // the bytes go out of scope
    run.g.reader.file_bytes.reset();
    return std::move(run.g.db);
}

TEST(PerformanceTable, KeepsEachChannelsMovesAtTheirTicks)
{
    File file;
    file.tracks.push_back(Track()
                              .bend_range(0, 1, 12, 50)
                              .note_on(0, 1, 60)
                              .wheel_ramp(24, 1, 8192, 16383, 2, 24)
                              .modulation(0, 1, 70)
                              .note_off(24, 1, 60)
                              .portamento(0, 2, true)
                              .portamento_time(0, 2, 9)
                              .portamento_from(10, 2, 55)
                              .control(0, 2, 7, 100) // volume: not kept
                              .pitch_wheel(0, 2, 0)
                              .end_of_track());
    file.tracks.push_back(Track().note_on(5, 1, 60).pitch_wheel(1, 1, 100).end_of_track());
    const MusicDb db = read_with(file, true);
    ASSERT_EQ(db.music_db.size(), 2U);

    const ChannelPerformance* one = db.music_db[0].performance.find(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->wheel, (Values{{24, 8192}, {48, 16383}}));
    EXPECT_EQ(one->bend_range, (Values{{0, 1200}, {0, 1250}}));
    EXPECT_EQ(one->modulation, (Values{{48, 70}}));
    EXPECT_TRUE(one->portamento_switch.empty());

    const ChannelPerformance* two = db.music_db[0].performance.find(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->wheel, (Values{{82, 0}}));
    EXPECT_EQ(two->portamento_switch, (Values{{72, 127}}));
    EXPECT_EQ(two->portamento_time, (Values{{72, 9}}));
    EXPECT_EQ(two->portamento_control, (Values{{82, 55}}));
    EXPECT_EQ(db.music_db[0].performance.find(3), nullptr);

    // Each track's own, from its own start.
    const ChannelPerformance* second = db.music_db[1].performance.find(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->wheel, (Values{{6, 100}}));
    EXPECT_TRUE(second->bend_range.empty());
}

// Data entry sets the bend range only while registered parameter 0 is
// chosen: another registered parameter, a non-registered one, or none
// leaves it; a track starts with none chosen, whatever the last one chose.
TEST(PerformanceTable, DataEntrySetsTheBendRangeOnlyUnderParameterZero)
{
    File file;
    file.tracks.push_back(Track()
                              .control(0, 1, 6, 5) // nothing chosen yet
                              .control(0, 1, 101, 0)
                              .control(0, 1, 100, 1) // fine tuning
                              .control(0, 1, 6, 7)
                              .control(0, 1, 100, 0) // the bend range
                              .control(1, 1, 6, 24)
                              .control(1, 1, 38, 30)
                              .control(1, 1, 99, 0) // a non-registered parameter
                              .control(0, 1, 6, 3)
                              .control(0, 1, 101, 0)
                              .control(0, 1, 100, 0)
                              .control(0, 1, 38, 10) // the semitones kept, the cents changed
                              .control(0, 3, 6, 9)   // another channel's choice is its own
                              .end_of_track());
    file.tracks.push_back(Track().control(0, 1, 6, 4).end_of_track());
    const MusicDb db = read_with(file, true);
    const ChannelPerformance* one = db.music_db[0].performance.find(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->bend_range, (Values{{1, 2400}, {2, 2430}, {3, 2410}}));
    EXPECT_EQ(db.music_db[0].performance.find(3), nullptr);
    EXPECT_TRUE(db.music_db[1].performance.empty());
}

// A wheel's bytes with their top bit set are read by their low 7 bits;
// controllers past 127 are none of those kept.
TEST(PerformanceTable, BrokenDataBytesStayWithinTheirRange)
{
    Track track;
    track.raw(midiwriter::from_hex("00 E0 FF FF 00 B0 81 40")).end_of_track();
    File file;
    file.tracks.push_back(track);
    const MusicDb db = read_with(file, true);
    const ChannelPerformance* one = db.music_db[0].performance.find(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->wheel, (Values{{0, 16383}}));
    EXPECT_TRUE(one->modulation.empty());
}

TEST(PerformanceTable, KeptOnlyWhenAskedFor)
{
    File file;
    file.tracks.push_back(
        Track().bend_range(0, 1, 12).note_on(0, 1, 60).pitch_wheel(5, 1, 9000).modulation(0, 1, 9).end_of_track());
    EXPECT_FALSE(read_with(file, true).music_db[0].performance.empty());
    EXPECT_TRUE(read_with(file, false).music_db[0].performance.empty());
}

} // namespace
} // namespace fretscribe
