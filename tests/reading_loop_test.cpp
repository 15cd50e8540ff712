// The reading loop of a run: the order of the traces, how a track ends by its
// byte count or its end-of-track event, and what an early end of the file
// leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/run_cli.h"
#include "support/trace.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::from_hex;
using midiwriter::Track;
using testing::banner;
using testing::full_trace;
using testing::joined;
using testing::Lines;
using testing::run_file;
using testing::traces_of;

const Lines note_60{"MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1."};

Lines with_end(Lines lines)
{
    lines.push_back("Track end 0x2f.");
    return lines;
}

TEST(ReadingLoop, TracesComeInTheirOrder)
{
    File file;
    file.division = 480;
    file.tracks.push_back(Track().name(0, "Tempo").tempo(0, 500000).end_of_track(1920));
    file.tracks.push_back(Track().note_on(120, 2, 64).note_off(240, 2, 64).end_of_track(0));
    const auto result = run_file(file.bytes(), {"-d", "-p"});
    const std::string expected =
        "DEBUG: on.\n"
        "MIDI: type 1.\nMIDI: tracks 2.\nMIDI: division 480.\n"
        "MIDI: track 1.\nTrack size '00 00 00 15'.\nMIDI: Track len 21.\n"
        "MIDI: Track name 'Tempo'.\nTEMPO len = 3.\nTempo change.\nTrack end 0x2f.\n"
        "Total track time: 1920.\n"
        "MIDI: track 2.\nTrack size '00 00 00 0d'.\nMIDI: Track len 13.\n"
        "MIDI: NOTE On: chan 2: n=64,v=64,dt=120.\nCH = 2.\nMIDI: NOTE Off: chan 2: 64,0.\nTrack end 0x2f.\n"
        "Total track time: 360.\n"
        "Division = 480.\n" +
        banner();
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.status, 0);
}

TEST(ReadingLoop, NoTracksAnnounced)
{
    File file;
    const auto result = run_file(file.bytes(), {});
    EXPECT_EQ(result.out, banner() + "Type:         Multiple Simultaneous Tracks\n"
                                     "Tracks:       0\n"
                                     "Empty Tracks: 0\n\n"
                                     "\n");
    EXPECT_EQ(result.status, 0);
}

TEST(ReadingLoop, PrintingSuppressedLeavesTheBannerAlone)
{
    File file;
    file.tracks.push_back(Track().note_on(0, 1, 60).end_of_track());
    const auto result = run_file(file.bytes(), {"-p"});
    EXPECT_EQ(result.out, banner());
    EXPECT_EQ(result.status, 0);
}

TEST(ReadingLoop, TrackEndsByItsByteCountOrItsEndEvent)
{
    // The first track has no end-of-track event; the second ends with its last
    // counted byte; the third header follows right after each.
    File file;
    file.tracks.push_back(Track().note_on(0, 1, 60));
    file.tracks.push_back(Track().note_on(0, 1, 60).end_of_track());
    file.tracks.push_back(Track().note_on(0, 1, 60).end_of_track());
    const auto result = run_file(file.bytes(), {"-d", "-p"});
    EXPECT_EQ(result.out, full_trace(file, {{note_60}, {with_end(note_60)}, {with_end(note_60)}}));
    EXPECT_EQ(result.status, 0);
}

TEST(ReadingLoop, EndEventBeforeTheByteCountIsUsedUp)
{
    File file;
    Track track;
    track.note_on(0, 1, 60).end_of_track().raw(Bytes(12, 0x00));
    file.tracks.push_back(track);
    testing::TempDir dir;
    const std::string path = dir.write("in.mid", file.bytes());
    const auto result = testing::run_cli({path});
    EXPECT_EQ(result.out, "ERROR: Premature end of track: 12 bytes to go.\n");
    EXPECT_EQ(result.status, 255);

    const auto traced = testing::run_in_process({"-d", path});
    Lines lines = traces_of(file, {});
    lines.insert(lines.end(), {"MIDI: track 1.", "Track size '00 00 00 14'.", "MIDI: Track len 20."});
    lines.insert(lines.end(), note_60.begin(), note_60.end());
    lines.push_back("Track end 0x2f.");
    EXPECT_EQ(traced.out, "DEBUG: on.\n" + joined(lines) + "ERROR: Premature end of track: 12 bytes to go.\n");
}

TEST(ReadingLoop, FileEndingInsideANoteOfTheLastTrack)
{
    // The second track claims 20 bytes; the file ends after 00 90 3C.
    File file;
    file.tracks.push_back(Track().note_on(0, 1, 60).end_of_track());
    file.tracks.push_back(Track().note_on(0, 1, 62).note_on(96, 1, 64).raw(from_hex("00 90 3C")).length_field(20));
    testing::TempDir dir;
    const std::string path = dir.write("in.mid", file.bytes());

    const auto traced = testing::run_in_process({"-d", "-p", path});
    EXPECT_EQ(traced.out, full_trace(file, {{with_end(note_60)},
                                            {{"MIDI: NOTE On: chan 1: n=62,v=64,dt=0.", "CH = 1.",
                                              "MIDI: NOTE On: chan 1: n=64,v=64,dt=96.", "CH = 1.",
                                              "MIDI: NOTE On: chan 1: n=60,v=-1,dt=0."},
                                             96}}));
    EXPECT_EQ(traced.status, 0);

    // Printed, every track is there and the run ends well.
    const auto printed = testing::run_cli({path});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out.find("ERROR"), std::string::npos);
    EXPECT_NE(printed.out.find("Tracks:       2\nEmpty Tracks: 0\n\n"), std::string::npos);
}

TEST(ReadingLoop, FileEndingInsideANoteOfAnEarlierTrack)
{
    // Three tracks announced; the file ends inside the second. No third track
    // header is looked for.
    File file;
    file.track_count = 3;
    file.tracks.push_back(Track().note_on(0, 1, 60).end_of_track());
    file.tracks.push_back(Track().note_on(0, 1, 62).raw(from_hex("00 90 3C")).length_field(40));
    testing::TempDir dir;
    const std::string path = dir.write("in.mid", file.bytes());

    const auto traced = testing::run_in_process({"-d", "-p", path});
    EXPECT_EQ(traced.out, full_trace(file, {{with_end(note_60)},
                                            {{"MIDI: NOTE On: chan 1: n=62,v=64,dt=0.", "CH = 1.",
                                              "MIDI: NOTE On: chan 1: n=60,v=-1,dt=0."},
                                             0}}));
    EXPECT_EQ(traced.status, 0);

    // Printed, the stored tracks come first, then the missing third one stops the run.
    const auto printed = testing::run_cli({path});
    EXPECT_EQ(printed.status, 255);
    EXPECT_NE(printed.out.find("Tracks:       3\nEmpty Tracks: 0\n\n"), std::string::npos);
    const std::string last_line = "ERROR: Invalid track.\n";
    ASSERT_GE(printed.out.size(), last_line.size());
    EXPECT_EQ(printed.out.substr(printed.out.size() - last_line.size()), last_line);
    EXPECT_EQ(printed.out.find("ERROR"), printed.out.size() - last_line.size());
}

TEST(ReadingLoop, FileEndingInsideADeltaTime)
{
    // After the note, the quantity 81 is the file's last byte: the failed read
    // still counts. With 10 claimed, 4 are left; with 6, none, and reading
    // stops quietly.
    const Bytes body = from_hex("00 90 3C 40 81");
    {
        File file;
        file.tracks.push_back(Track().raw(body).length_field(10));
        testing::TempDir dir;
        const std::string path = dir.write("in.mid", file.bytes());
        const auto result = testing::run_cli({path});
        EXPECT_EQ(result.out, "ERROR: Premature end of track: 4 bytes to go.\n");
        EXPECT_EQ(result.status, 255);

        const auto traced = testing::run_in_process({"-d", "-p", path});
        Lines lines = traces_of(file, {});
        lines.insert(lines.end(), {"MIDI: track 1.", "Track size '00 00 00 0a'.", "MIDI: Track len 10."});
        lines.insert(lines.end(), note_60.begin(), note_60.end());
        EXPECT_EQ(traced.out, "DEBUG: on.\n" + joined(lines) + "ERROR: Premature end of track: 4 bytes to go.\n");
    }
    {
        // The file ends right after a whole delta time: no byte where the status
        // belongs, so no event is decoded and reading stops quietly.
        File file;
        file.tracks.push_back(Track().raw(from_hex("00 90 3C 40 60")).length_field(10));
        const auto result = run_file(file.bytes(), {"-d", "-p"});
        EXPECT_EQ(result.out, full_trace(file, {{note_60, 96}}));
        EXPECT_EQ(result.status, 0);
    }
    {
        File file;
        file.track_count = 2;
        file.tracks.push_back(Track().raw(body).length_field(6));
        const auto result = run_file(file.bytes(), {"-d", "-p"});
        // The delta time that failed is not added to the track's time.
        EXPECT_EQ(result.out, full_trace(file, {{note_60, 0}}));
        EXPECT_EQ(result.status, 0);
    }
}

TEST(ReadingLoop, TrackLengthWithTopBitSetReadsNothing)
{
    // The body holds a note, but a negative budget keeps the event loop from running.
    File file;
    file.tracks.push_back(Track().note_on(0, 1, 60).end_of_track().length_field(0x80000000U));
    const std::string path = "in.mid";
    const auto result = testing::run_on_bytes({"-d", path}, file.bytes());
    EXPECT_EQ(result.out, "DEBUG: on.\n" +
                              joined({"MIDI: type 1.", "MIDI: tracks 1.", "MIDI: division 96.", "MIDI: track 1.",
                                      "Track size '80 00 00 00'.", "MIDI: Track len -2147483648.",
                                      "Total track time: 0.", "Division = 96."}) +
                              banner() + "Filename:     " + path +
                              "\n"
                              "Type:         Multiple Simultaneous Tracks\n"
                              "Tracks:       1\n"
                              "Empty Tracks: 1\n\n"
                              "\n");
    EXPECT_EQ(result.status, 0);
}

TEST(ReadingLoop, TrackNumbersDoNotWrap)
{
    // 0x8002 tracks read as a huge unsigned count; the file holds 32770 empty
    // ones, so the run reaches track 32771 and finds no header there.
    constexpr std::size_t held = 32770;
    File file;
    file.track_count = 0x8002;
    file.tracks.assign(held, Track());
    std::string expected = "DEBUG: on.\nMIDI: type 1.\nMIDI: tracks -32766.\nMIDI: division 96.\n";
    for (std::size_t i = 1; i <= held; ++i) {
        expected += "MIDI: track " + std::to_string(i) +
                    ".\nTrack size '00 00 00 00'.\nMIDI: Track len 0.\nTotal track time: 0.\n";
    }
    expected += "MIDI: track 32771.\nERROR: Can't read MIDI track header, status=0.\n";
    const auto result = run_file(file.bytes(), {"-d", "-p"});
    EXPECT_EQ(result.out.size(), expected.size());
    EXPECT_TRUE(result.out == expected)
        << "first difference at byte "
        << std::mismatch(expected.begin(), expected.end(), result.out.begin(), result.out.end()).first -
               expected.begin();
    EXPECT_EQ(result.status, 255);
}

} // namespace
} // namespace fretscribe
