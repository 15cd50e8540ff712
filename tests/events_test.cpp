// The channel event decoder: delta times, running status, each kind of
// channel message, system messages, and events cut short by the track's end.

#include <gtest/gtest.h>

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
using testing::CutShort;
using testing::full_trace;
using testing::Lines;
using testing::run_debug;
using testing::run_file;
using testing::single;

const Lines note_60{"MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1."};

TEST(ChannelEvents, RunningStatusWithinATrack)
{
    // 00 90 3C 40 60 3E 40: the second note has no status byte of its own.
    Track track;
    track.running_status(true).note_on(0, 1, 60).note_on(96, 1, 62).end_of_track();
    ASSERT_EQ(Bytes(track.body().begin(), track.body().begin() + 7), from_hex("00 90 3C 40 60 3E 40"));
    const File file = single(track);
    const auto result = run_debug(file);
    EXPECT_EQ(result.out,
              full_trace(file, {{{"MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1.",
                                  "MIDI: NOTE On: chan 1: n=62,v=64,dt=96.", "CH = 1.", "Track end 0x2f."},
                                 96}}));
}

TEST(ChannelEvents, EachKindTracesItsData)
{
    struct Case {
        const char* what;
        Track event;
        Lines lines;
    };
    const Case cases[] = {
        {"note off", Track().note_off(0, 2, 60, 64), {"MIDI: NOTE Off: chan 2: 60,64."}},
        {"note on", Track().note_on(0, 16, 127, 1), {"MIDI: NOTE On: chan 16: n=127,v=1,dt=0.", "CH = 16."}},
        {"note on, data byte with top bit",
         Track().raw(from_hex("00 93 C8 40")),
         {"MIDI: NOTE On: chan 4: n=200,v=64,dt=0.", "CH = 4."}},
        {"poly pressure", Track().poly_pressure(0, 3, 60, 10), {"After touch."}},
        {"control change", Track().control(0, 4, 10, 127), {"MIDI: Control change: c=4, a,7f."}},
        {"program change", Track().program(0, 5, 42), {"MIDI: Program change: 5,42."}},
        {"channel pressure", Track().channel_pressure(0, 6, 100), {"MIDI: pressure: 6,100."}},
        {"pitch wheel centre", Track().raw(from_hex("00 E6 00 40")), {"MIDI: Pitch wheel: 7,8192."}},
        {"pitch wheel top", Track().raw(from_hex("00 E0 7F 7F")), {"MIDI: Pitch wheel: 1,16383."}},
        {"pitch wheel bottom", Track().pitch_wheel(0, 1, 0), {"MIDI: Pitch wheel: 1,0."}},
        // Data bytes keep their top bit; the pitch is computed in 32 bits.
        {"pitch wheel of high bytes", Track().raw(from_hex("00 E0 FF FF")), {"MIDI: Pitch wheel: 1,32895."}},
        {"program change of a high byte", Track().raw(from_hex("00 C0 C8")), {"MIDI: Program change: 1,200."}},
        {"sysex ended by F7", Track().sysex(0, from_hex("7E 7F 09 01 F7")), {"SYSTEM EXCULSIVE: Len = 5."}},
        {"sysex without F7",
         Track().sysex(0, from_hex("43 12 00")),
         {"SYSTEM EXCULSIVE: Len = 3.", "SYSTEM EXCULSIVE: ended with 0!"}},
        {"sysex ending in AB",
         Track().sysex(0, from_hex("43 AB")),
         {"SYSTEM EXCULSIVE: Len = 2.", "SYSTEM EXCULSIVE: ended with ab!"}},
        {"sysex of 130 bytes",
         Track().sysex(0,
                       [] {
                           Bytes data(129, 0x01);
                           data.push_back(0xF7);
                           return data;
                       }()),
         {"SYSTEM EXCULSIVE: Len = 130."}},
        // An empty message has no last byte: nothing is read and nothing checked.
        {"sysex of length 0", Track().sysex(0, {}), {"SYSTEM EXCULSIVE: Len = 0."}},
        // 83 FF 7F is 65535, -1 in 16 bits: no byte is read either.
        {"sysex of negative length", Track().raw(from_hex("00 F0 83 FF 7F")), {"SYSTEM EXCULSIVE: Len = -1."}},
        // 84 80 05 is 0x10005: the length keeps its low 16 bits, 5.
        {"sysex length over 16 bits",
         Track().raw(from_hex("00 F0 84 80 05 01 02 03 04 F7")),
         {"SYSTEM EXCULSIVE: Len = 5."}},
        {"status F1", Track().raw(from_hex("00 F1")), {}},
        {"status F7", Track().raw(from_hex("00 F7")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The note after the event shows that the event took exactly its own bytes.
        Track track = c.event;
        track.note_on(0, 1, 60).end_of_track();
        Lines events = c.lines;
        events.insert(events.end(), note_60.begin(), note_60.end());
        events.push_back("Track end 0x2f.");
        const File file = single(track);
        const auto result = run_debug(file);
        EXPECT_EQ(result.out, full_trace(file, {{events, 0}}));
        EXPECT_EQ(result.status, 0);
    }
}

TEST(ChannelEvents, RunningStatusAfterSystemMessages)
{
    struct Case {
        const char* what;
        const char* body;
        Lines lines;
        std::int32_t total;
    };
    const Case cases[] = {
        // After a sysex the data byte 02 starts another sysex of length 2.
        {"sysex", "00 F0 01 F7 00 02 41 F7", {"SYSTEM EXCULSIVE: Len = 1.", "SYSTEM EXCULSIVE: Len = 2."}, 0},
        // After a meta event the 03 is the type of another meta event.
        {"meta", "00 FF 01 01 41 00 03 01 42", {"MIDI: Text event 'A'.", "MIDI: Track name 'B'."}, 0},
        // After F7 the 05 is pushed back, nothing is decoded, and it is read again as a delta time.
        {"F7", "00 F7 00 05", {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Track track;
        track.raw(from_hex(c.body)).note_on(0, 1, 60).end_of_track();
        const File file = single(track);
        Lines events = c.lines;
        events.push_back("MIDI: NOTE On: chan 1: n=60,v=64,dt=" + std::to_string(c.total) + ".");
        events.push_back("CH = 1.");
        events.push_back("Track end 0x2f.");
        EXPECT_EQ(run_debug(file).out, full_trace(file, {{events, c.total}}));
    }
}

TEST(ChannelEvents, RunningStatusCarriesIntoTheNextTrack)
{
    // The first track ends by its byte count with a note on in force; the
    // second opens with data bytes only. Then the second ends with its
    // end-of-track event, and the third opens with a meta type only.
    File file;
    file.tracks.push_back(Track().note_on(0, 3, 60));
    file.tracks.push_back(Track().raw(from_hex("00 3E 40")).end_of_track());
    file.tracks.push_back(Track().raw(from_hex("00 03 04")).raw({'B', 'a', 's', 's'}));
    const auto result = run_debug(file);
    EXPECT_EQ(result.out,
              full_trace(file, {{{"MIDI: NOTE On: chan 3: n=60,v=64,dt=0.", "CH = 3."}, 0},
                                {{"MIDI: NOTE On: chan 3: n=62,v=64,dt=0.", "CH = 3.", "Track end 0x2f."}, 0},
                                {{"MIDI: Track name 'Bass'."}, 0}}));
}

TEST(ChannelEvents, SilentNoteOnsKeepTheirTimePending)
{
    // Everything between two stored notes adds to the second one's delta time,
    // and the note-on trace shows what is pending including the event's own.
    Track track;
    track.note_on(16, 1, 60)
        .note_on(32, 1, 60, 0)
        .note_off(48, 1, 60)
        .control(5, 1, 7, 100)
        .tempo(7, 500000)
        .note_on(64, 1, 62)
        .end_of_track(3);
    const File file = single(track);
    EXPECT_EQ(run_debug(file).out,
              full_trace(file, {{{"MIDI: NOTE On: chan 1: n=60,v=64,dt=16.", "CH = 1.",
                                  "MIDI: NOTE On: chan 1: n=60,v=0,dt=32.", "MIDI: NOTE Off: chan 1: 60,0.",
                                  "MIDI: Control change: c=1, 7,64.", "TEMPO len = 3.", "Tempo change.",
                                  "MIDI: NOTE On: chan 1: n=62,v=64,dt=156.", "CH = 1.", "Track end 0x2f."},
                                 16 + 32 + 48 + 5 + 7 + 64 + 3}}));
}

TEST(ChannelEvents, LargeTimesShowAs32BitSigned)
{
    // Nine delta times of 0x0FFFFFFF add up past 2^31.
    constexpr std::uint32_t step = 0x0FFFFFFF;
    Track track;
    Lines events;
    std::uint32_t pending = 0;
    for (int i = 0; i < 8; ++i) {
        track.note_on(step, 1, 60, 0);
        pending += step;
        events.push_back("MIDI: NOTE On: chan 1: n=60,v=0,dt=" + std::to_string(static_cast<std::int32_t>(pending)) +
                         ".");
    }
    track.note_on(step, 1, 62);
    pending += step;
    events.push_back("MIDI: NOTE On: chan 1: n=62,v=64,dt=" + std::to_string(static_cast<std::int32_t>(pending)) +
                     ".");
    events.push_back("CH = 1.");
    ASSERT_LT(static_cast<std::int32_t>(pending), 0);
    const File file = single(track);
    EXPECT_EQ(run_debug(file).out, full_trace(file, {{events, static_cast<std::int32_t>(pending)}}));
}

TEST(ChannelEvents, PendingTimeDoesNotCrossTracks)
{
    File file;
    file.tracks.push_back(Track().note_on(0, 1, 60).note_on(50, 1, 60, 0).end_of_track());
    file.tracks.push_back(Track().note_on(10, 2, 62).end_of_track());
    EXPECT_EQ(run_debug(file).out,
              full_trace(file, {{{"MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1.",
                                  "MIDI: NOTE On: chan 1: n=60,v=0,dt=50.", "Track end 0x2f."},
                                 50},
                                {{"MIDI: NOTE On: chan 2: n=62,v=64,dt=10.", "CH = 2.", "Track end 0x2f."}, 10}}));
}

TEST(ChannelEvents, DataBytesMissingAtTheEndOfTheTrack)
{
    // The track's byte count ends inside the event: the missing bytes read as
    // -1 and the event is completed with them. The next track is read as usual.
    const CutShort cases[] = {
        {"00 80 3C", {"MIDI: NOTE Off: chan 1: 60,-1."}},
        {"00 90 3C", {"MIDI: NOTE On: chan 1: n=60,v=-1,dt=0."}},
        {"00 90", {"MIDI: NOTE On: chan 1: n=-1,v=-1,dt=0."}},
        {"00 A0 3C", {"After touch."}},
        {"00 B0 07", {"MIDI: Control change: c=1, 7,ffff."}},
        {"00 C0", {"MIDI: Program change: 1,-1."}},
        {"00 D0", {"MIDI: pressure: 1,-1."}},
        {"00 E0 10", {"MIDI: Pitch wheel: 1,-112."}},
        {"00 E0", {"MIDI: Pitch wheel: 1,-129."}},
        {"00 F0 03 43", {"SYSTEM EXCULSIVE: Len = 3.", "SYSTEM EXCULSIVE: ended with ffff!"}},
    };
    testing::expect_cut_short_tracks(cases);
}

TEST(ChannelEvents, TrackEndingWhereAStatusByteWouldStand)
{
    // The count ends after a delta time (or inside one): no event is decoded,
    // nothing is pushed back, and the next chunk is still read as a track header.
    struct Case {
        const char* tail;
        std::int32_t total;
    };
    // 81 with the count spent reads as 1 then a missing byte: 0x80 + 0x7F.
    for (const Case& c : {Case{"00", 0}, Case{"60", 96}, Case{"81", 255}}) {
        SCOPED_TRACE(c.tail);
        File file;
        Track first;
        first.note_on(0, 1, 60).control(0, 1, 7, 100).raw(from_hex(c.tail));
        file.tracks.push_back(first);
        file.tracks.push_back(Track().note_on(0, 2, 64).end_of_track());
        EXPECT_EQ(
            run_debug(file).out,
            full_trace(
                file,
                {{{"MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1.", "MIDI: Control change: c=1, 7,64."}, c.total},
                 {{"MIDI: NOTE On: chan 2: n=64,v=64,dt=0.", "CH = 2.", "Track end 0x2f."}, 0}}));
    }
}

TEST(ChannelEvents, UnknownStatusStopsTheRun)
{
    struct Case {
        const char* body;
        std::string message;
    };
    // F8 to FE are not recognised, nor the initial running status 0 that an
    // event without status byte meets at the start of the file.
    for (const Case& c :
         {Case{"00 F8 00 90 3C 40", "Unknown note type 'f8'."}, Case{"00 3C 40", "Unknown note type '0'."}}) {
        SCOPED_TRACE(c.body);
        testing::TempDir dir;
        const std::string path = dir.write("in.mid", single(Track().raw(from_hex(c.body)).end_of_track()).bytes());
        const auto result = testing::run_cli({path});
        EXPECT_EQ(result.out, "ERROR: " + c.message + "\n");
        EXPECT_EQ(result.status, 255);
    }
    const auto fe = run_file(single(Track().raw(from_hex("00 FE")).end_of_track()).bytes(), {});
    EXPECT_EQ(fe.out, "ERROR: Unknown note type 'fe'.\n");
    EXPECT_EQ(fe.status, 255);
}

TEST(ChannelEvents, OverrideDropsAnUnknownStatusAndReadsNothingMore)
{
    {
        const File file = single(Track().raw(from_hex("00 F8")).note_on(0, 1, 60).end_of_track());
        Lines events = note_60;
        events.push_back("Track end 0x2f.");
        EXPECT_EQ(run_debug(file, {"-o"}).out, full_trace(file, {{events, 0}}));
    }
    {
        // 3C is pushed back and dropped, then read as a delta time; so is 40.
        const File file = single(Track().raw(from_hex("00 3C 40")).end_of_track());
        EXPECT_EQ(run_debug(file, {"-o"}).out, full_trace(file, {{{"Track end 0x2f."}, 0x3C + 0x40}}));
    }
}

} // namespace
} // namespace fretscribe
