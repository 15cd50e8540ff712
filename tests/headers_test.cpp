// The file header and the track headers: what they accept, what they refuse
// and with which words, and the values they hand on to the rest of the reader.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "midi/mheader.h"
#include "midi/mtrack.h"
#include "support/captured_run.h"
#include "support/run_cli.h"
#include "support/trace.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;
using testing::debug_failure;
using testing::debug_output;
using testing::header_traces;
using testing::hex_bytes;
using testing::Lines;
using testing::run_file;
using testing::track_traces;

void append(Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); }

// One note on channel 1 at the start, then the end of the track: 8 bytes.
Track one_note() { return Track().note_on(0, 1, 60).end_of_track(); }
const Lines one_note_events{"MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1.", "Track end 0x2f."};

// What a `-d -p` run writes for `file` when the one track it reads is one_note().
std::string one_note_output(const File& file)
{
    Lines traces = header_traces(file);
    append(traces, track_traces(1, 8, one_note_events, 0));
    traces.push_back("Division = 96.");
    return debug_output(traces);
}

TEST(FileHeader, MissingFileCannotBeOpened)
{
    testing::TempDir dir;
    const std::string path = dir.path("absent.mid");
    const auto result = testing::run_cli({path});
    // The message carries a line end of its own, so an empty line follows.
    EXPECT_EQ(result.out, "ERROR: Can't open MIDI file '" + path + "'.\n\n");
    EXPECT_EQ(result.status, 255);
}

TEST(FileHeader, FileShorterThanAHeader)
{
    File file;
    file.tracks.push_back(one_note());
    for (const std::size_t size : {std::size_t{0}, std::size_t{13}}) {
        SCOPED_TRACE(size);
        testing::TempDir dir;
        const std::string path = dir.write("short.mid", midiwriter::truncated(file.bytes(), size));
        const auto result = testing::run_cli({"-o", path}); // -o cannot let a missing header pass
        EXPECT_EQ(result.out, "ERROR: Can't read MIDI file header from '" + path + "'.\n");
        EXPECT_EQ(result.status, 255);
    }
}

TEST(FileHeader, ForeignTagIsNotMidi)
{
    struct Case {
        std::string tag;
        std::string shown;
    };
    for (const Case& c : {Case{"RIFF", "52 49 46 46"}, Case{"mthd", "6d 74 68 64"},
                          Case{std::string("\x00\x0A\xBC\xFF", 4), "00 0a bc ff"}}) {
        SCOPED_TRACE(c.shown);
        File file;
        file.tag = c.tag;
        file.tracks.push_back(one_note());
        testing::TempDir dir;
        const auto result = testing::run_cli({dir.write("in.mid", file.bytes())});
        EXPECT_EQ(result.out, "ERROR: Unknown header '" + c.shown + "'.  Not MIDI!\n");
        EXPECT_EQ(result.status, 255);
    }
}

TEST(FileHeader, OverrideReadsAForeignTagAsMidi)
{
    File file;
    file.tag = "RIFF";
    file.format = 0;
    file.tracks.push_back(one_note());
    const auto result = run_file(file.bytes(), {"-o", "-d", "-p"});
    EXPECT_EQ(result.out, one_note_output(file));
    EXPECT_EQ(result.status, 0);
}

TEST(FileHeader, FormatsBeyondTwoAreRefusedUnlessOverridden)
{
    struct Case {
        std::uint16_t format;
        std::string shown;
    };
    for (const Case& c : {Case{3, "3"}, Case{0x0100, "256"}, Case{0xFFFF, "-1"}}) {
        SCOPED_TRACE(c.shown);
        File file;
        file.format = c.format;
        file.tracks.push_back(one_note());
        testing::TempDir dir;
        const std::string path = dir.write("in.mid", file.bytes());
        const auto refused = testing::run_cli({path});
        EXPECT_EQ(refused.out, "ERROR: Invalid MIDI type '" + c.shown + "'.\n\n");
        EXPECT_EQ(refused.status, 255);

        // Let through, the type is kept as the header's 16 bits taken as signed.
        const auto passed = testing::run_in_process({"-o", "-d", "-p", path});
        EXPECT_EQ(passed.out, one_note_output(file));
        EXPECT_EQ(passed.status, 0);
    }
}

TEST(FileHeader, TheThreeFormatsAreAccepted)
{
    for (const std::uint16_t format : {std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{2}}) {
        SCOPED_TRACE(format);
        File file;
        file.format = format;
        file.tracks.push_back(one_note());
        const auto result = run_file(file.bytes(), {"-d", "-p"});
        EXPECT_EQ(result.out, one_note_output(file));
        EXPECT_EQ(result.status, 0);
    }
}

TEST(FileHeader, DivisionIsShownAs32BitSigned)
{
    struct Case {
        std::uint16_t division;
        std::string shown;
    };
    // E7 28 is the time-code form; it is taken as a plain number, sign and all.
    for (const Case& c : {Case{0x01E0, "480"}, Case{0xE728, "-6360"}, Case{0, "0"}}) {
        SCOPED_TRACE(c.shown);
        File file;
        file.division = c.division;
        const auto result = run_file(file.bytes(), {"-d", "-p"});
        EXPECT_EQ(result.out, debug_output({"MIDI: type 1.", "MIDI: tracks 0.", "MIDI: division " + c.shown + ".",
                                            "Division = " + c.shown + "."}));
        EXPECT_EQ(result.status, 0);
    }
}

TEST(FileHeader, ValuesAreWidenedWithTheirSign)
{
    struct Case {
        std::uint16_t format, ntracks, division;
        std::uint32_t midi_type, num_tracks, division_value;
    };
    const Case cases[] = {
        {1, 3, 0x01E0, 1, 3, 480},
        {2, 0x7FFF, 96, 2, 0x7FFF, 96},
        {0, 0x8000, 0xE728, 0, 0xFFFF8000U, 0xFFFFE728U},
        {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFFFFFFU, 0xFFFFFFFFU, 0xFFFFFFFFU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ntracks);
        File file;
        file.format = c.format;
        file.track_count = c.ntracks;
        file.division = c.division;
        file.tracks.push_back(one_note());
        const midiwriter::Bytes bytes = file.bytes();
        testing::CapturedRun run;
        Program& g = run.g;
        g.reader.file_bytes = bytes;
        g.settings.override = 1;
        midi_file_header mh;
        EXPECT_EQ(read_header(g.reader, g.settings, g.console, "in.mid", mh), 1);
        EXPECT_EQ(g.reader.midi_type, c.midi_type);
        EXPECT_EQ(g.reader.num_tracks, c.num_tracks);
        EXPECT_EQ(g.reader.division, c.division_value);
        EXPECT_EQ(g.reader.fp.get(), 'M') << "the stream must stand at the first track, offset 14";
        EXPECT_EQ(run.output(), "");
    }
}

TEST(FileHeader, HeaderLengthIsNotConsulted)
{
    // A length of 8 with two extra bytes: the track header is read two bytes
    // early, so its tag is 00 00 4D 54 and its length 72 6B 00 00.
    File file;
    file.header_length = 8;
    file.header_extra = {0x00, 0x00};
    file.tracks.push_back(one_note());
    testing::TempDir dir;
    const std::string path = dir.write("in.mid", file.bytes());

    const auto refused = testing::run_cli({path});
    EXPECT_EQ(refused.out, "ERROR: Unknown track header '00 00 4d 54'.  Not MIDI!\n");
    EXPECT_EQ(refused.status, 255);

    // With -o the body starts with the last two bytes of the real length field,
    // 00 08: the 08 meets no status and is dropped, then becomes a delta time;
    // the note and the end of the track follow, 10 bytes into a budget of
    // 0x726B0000.
    const auto passed = testing::run_in_process({"-o", "-d", "-p", path});
    Lines traces = header_traces(file);
    append(traces, {"MIDI: track 1.", "Track size '72 6b 00 00'.", "MIDI: Track len 1919614976.",
                    "MIDI: NOTE On: chan 1: n=60,v=64,dt=8.", "CH = 1.", "Track end 0x2f."});
    EXPECT_EQ(passed.out, debug_failure(traces, "Premature end of track: 1919614966 bytes to go."));
    EXPECT_EQ(passed.status, 255);
}

TEST(TrackHeader, ForeignTagIsNotMidiUnlessOverridden)
{
    File file;
    file.tracks.push_back(one_note().tag("MTrK"));
    testing::TempDir dir;
    const std::string path = dir.write("in.mid", file.bytes());

    const auto refused = testing::run_cli({path});
    EXPECT_EQ(refused.out, "ERROR: Unknown track header '4d 54 72 4b'.  Not MIDI!\n");
    EXPECT_EQ(refused.status, 255);

    const auto passed = testing::run_in_process({"-d", "-p", "-o", path});
    EXPECT_EQ(passed.out, one_note_output(file));
    EXPECT_EQ(passed.status, 0);
}

TEST(TrackHeader, MissingTrackHeader)
{
    File no_track;
    no_track.track_count = 1;
    File partial = no_track;
    partial.trailing = {'M', 'T', 'r', 'k', 0x00};
    for (const File* file : {&no_track, &partial}) {
        SCOPED_TRACE(file->trailing.size());
        testing::TempDir dir;
        const auto result = testing::run_cli({dir.write("in.mid", file->bytes())});
        EXPECT_EQ(result.out, "ERROR: Can't read MIDI track header, status=0.\n");
        EXPECT_EQ(result.status, 255);
    }
}

TEST(TrackHeader, MoreTracksAnnouncedThanTheFileHolds)
{
    File file;
    file.track_count = 3;
    file.tracks = {one_note(), one_note()};
    Lines traces = header_traces(file);
    append(traces, track_traces(1, 8, one_note_events, 0));
    append(traces, track_traces(2, 8, one_note_events, 0));
    traces.push_back("MIDI: track 3.");
    const auto result = run_file(file.bytes(), {"-d", "-p"});
    EXPECT_EQ(result.out, debug_failure(traces, "Can't read MIDI track header, status=0."));
    EXPECT_EQ(result.status, 255);
}

TEST(TrackHeader, FewerTracksAnnouncedThanTheFileHolds)
{
    // The chunk after the announced track is never looked at, bad tag and all.
    File file;
    file.track_count = 1;
    file.tracks = {one_note(), one_note().tag("JUNK")};
    const auto result = run_file(file.bytes(), {"-d", "-p"});
    EXPECT_EQ(result.out, one_note_output(file));
    EXPECT_EQ(result.status, 0);
}

TEST(TrackHeader, LengthSetsTheBudgetAndIsTracedInHex)
{
    // 300 bytes: a sequencer event of 291 data bytes (length 82 23), then the end.
    File file;
    file.format = 0;
    file.tracks.push_back(Track().meta(0, 0x7F, Bytes(291, 0x11)).end_of_track());
    ASSERT_EQ(file.tracks[0].chunk_length(), 300U);
    Lines traces = header_traces(file);
    append(traces, {"MIDI: track 1.", "Track size '00 00 01 2c'.", "MIDI: Track len 300.", "Sequencer.",
                    "Track end 0x2f.", "Total track time: 0.", "Division = 96."});
    const auto result = run_file(file.bytes(), {"-d", "-p"});
    EXPECT_EQ(result.out, debug_output(traces));
    EXPECT_EQ(result.status, 0);
}

TEST(TrackHeader, BudgetIsTheLengthAsSigned32Bits)
{
    struct Case {
        std::uint32_t length;
        std::int32_t budget;
    };
    for (const Case& c : {Case{0x0000012C, 300}, Case{0x01020304, 0x01020304}, Case{0x80000000U, INT32_MIN},
                          Case{0xFFFFFFFFU, -1}, Case{0, 0}}) {
        SCOPED_TRACE(c.length);
        File file;
        file.tracks.push_back(Track().tag("MTrk").length_field(c.length));
        const midiwriter::Bytes bytes = file.bytes();
        testing::CapturedRun run;
        Program& g = run.g;
        g.reader.file_bytes = bytes;
        g.settings.debug = 1;
        midi_file_header mh;
        midi_trak_header th;
        read_header(g.reader, g.settings, g.console, "in.mid", mh);
        EXPECT_EQ(read_track_header(g.reader, g.settings, g.console, th), 1);
        EXPECT_EQ(g.reader.bytes_to_read, c.budget);
        EXPECT_EQ(run.output(), "Track size '" + hex_bytes(c.length) + "'.\n");
    }
}

} // namespace
} // namespace fretscribe
