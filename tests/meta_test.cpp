// Meta events: the eight kinds of text and where each is kept, the events
// that are only read past, the end of the track, and unknown types.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "midi/nsystem.h"
#include "midi/strings.h"
#include "music/nadd.h"
#include "support/captured_run.h"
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
using testing::joined;
using testing::Lines;
using testing::run_debug;
using testing::run_file;
using testing::single;
using testing::traces_of;
using Field = std::string TrackTexts::*;

// A meta event as it follows its FF: type, length, data.
Bytes meta(int type, const std::string& data)
{
    // The length is written as a variable-length quantity, seven bits a byte with the high bit set
    // on all but the last: 5 is 05, while 250 = 1 * 128 + 122 becomes 81 7A. The FF is left out
    // because note_system starts at the type byte; a test that puts the event into a track adds
    // the delta time and FF itself.
    Bytes out{static_cast<std::uint8_t>(type)};
    midiwriter::append_vlq(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Reads one meta event, given from its type byte on, into a fresh track record.
class MetaReader : public ::testing::Test {
protected:
    // bytes_to_read is set to the exact size of the event, so it comes down to 0 only if the
    // reader takes as many bytes as the event has. add_track then makes a new current record,
    // which keeps a text stored by an earlier call from being mistaken for this one's.
    std::int16_t read(const Bytes& event)
    {
        g.reader.fp.open_bytes(event);
        g.reader.bytes_to_read = static_cast<std::int32_t>(event.size());
        add_track(g.db, g.console);
        const std::int16_t result = note_system(g.reader, g.db, g.settings, g.console);
        EXPECT_EQ(g.reader.bytes_to_read, 0) << "the event must be read whole";
        return result;
    }
    // run must stay declared above g: members are initialised in the order of their declaration,
    // and g refers into run.
    testing::CapturedRun run;
    Program& g = run.g;
};

struct TextCase {
    const char* what;
    Bytes event; // from the type byte on
    // A pointer to member, so that one loop can look into a different string of the current track
    // for each case.
    Field field;
    // The text expected in the record, after any cutting, replacing and trimming; the traces in
    // lines quote the same text.
    std::string stored;
    Lines lines;
};

std::vector<TextCase> text_cases()
{
    // 144 = 1 * 128 + 16 needs two length bytes, 81 10, so this text also tests a length that goes
    // on past its first byte.
    const std::string long_text(144, 'a');
    // The rows show three treatments. Types 01 and 02 turn control and high bytes into spaces,
    // then trim; 03, 04 and 05 trim but leave the other bytes alone; 06 to 0F are kept as they
    // come. A zero byte ends a name or a marker but becomes a space in a text event. Strings with
    // a zero inside are given their size, since a plain literal would end at it.
    return {
        {"track name", meta(0x03, "Piano"), &TrackTexts::track_name, "Piano", {"MIDI: Track name 'Piano'."}},
        {"track name trimmed", meta(0x03, "Bass  "), &TrackTexts::track_name, "Bass", {"MIDI: Track name 'Bass'."}},
        {"carriage return ends the trimming",
         meta(0x03, "Lead\r"),
         &TrackTexts::track_name,
         "Lead\r",
         {"MIDI: Track name 'Lead\r'."}},
        {"only trailing blanks go",
         meta(0x03, "  Solo \t\n"),
         &TrackTexts::track_name,
         "  Solo",
         {"MIDI: Track name '  Solo'."}},
        {"high byte kept in a name",
         meta(0x03, "Caf\xE9"),
         &TrackTexts::track_name,
         "Caf\xE9",
         {"MIDI: Track name 'Caf\xE9'."}},
        {"zero byte ends a name",
         meta(0x03, std::string("Solo\0 xy", 8)),
         &TrackTexts::track_name,
         "Solo",
         {"MIDI: Track name 'Solo'."}},
        {"tab becomes a space",
         from_hex("01 03 48 09 69"),
         &TrackTexts::text_event,
         "H i",
         {"MIDI: Text event 'H i'."}},
        {"high byte becomes a space",
         meta(0x01, "Caf\xE9s"),
         &TrackTexts::text_event,
         "Caf s",
         {"MIDI: Text event 'Caf s'."}},
        {"zero byte becomes a space",
         meta(0x01, std::string("Solo\0 xy", 8)),
         &TrackTexts::text_event,
         "Solo  xy",
         {"MIDI: Text event 'Solo  xy'."}},
        {"replaced, then trimmed",
         meta(0x01, "Hi\x01\x1F"),
         &TrackTexts::text_event,
         "Hi",
         {"MIDI: Text event 'Hi'."}},
        {"empty text", from_hex("01 00"), &TrackTexts::text_event, "", {"MIDI: Text event ''."}},
        {"two-byte length",
         meta(0x01, long_text),
         &TrackTexts::text_event,
         long_text,
         {"MIDI: Text event '" + long_text + "'."}},
        // 1F and 80 are below 0x20 as signed bytes; 20 and 7F are not.
        {"copyright",
         meta(0x02, "A\x1F\x80 B\x7F\n"),
         &TrackTexts::copyright_notice,
         "A   B\x7F",
         {"MIDI: Copyright Notice 'A   B\x7F'."}},
        {"instrument",
         meta(0x04, "Guitar\t\n "),
         &TrackTexts::instrument_name,
         "Guitar",
         {"MIDI: Instrument name 'Guitar'."}},
        {"lyric", meta(0x05, "la\tla "), &TrackTexts::lyric, "la\tla", {"MIDI: Lyric 'la\tla'."}},
        {"marker is not trimmed",
         meta(0x06, "Verse "),
         &TrackTexts::text_marker,
         "Verse ",
         {"MIDI: Text Marker name 'Verse '."}},
        {"zero byte ends a marker",
         meta(0x06, std::string("Mark\0er", 7)),
         &TrackTexts::text_marker,
         "Mark",
         {"MIDI: Text Marker name 'Mark'."}},
        {"cue point",
         meta(0x07, "Cue \x01"),
         &TrackTexts::cue_point,
         "Cue \x01",
         {"CUE POINT len = 5.", "MIDI: Cue Point name 'Cue \x01'."}},
        {"misc 08",
         meta(0x08, "Misc "),
         &TrackTexts::misc_text,
         "Misc ",
         {"MISC TEXT len = 5.", "MIDI: Misc text 'Misc '."}},
        {"misc 0F",
         meta(0x0F, "\tx"),
         &TrackTexts::misc_text,
         "\tx",
         {"MISC TEXT len = 2.", "MIDI: Misc text '\tx'."}},
        // 82 80 00 is 32768, negative in 16 bits: an empty text, no byte read.
        {"negative length",
         from_hex("07 82 80 00"),
         &TrackTexts::cue_point,
         "",
         {"CUE POINT len = -32768.", "MIDI: Cue Point name ''."}},
        // 84 80 03 is 0x10003: the length keeps its low 16 bits, 3.
        {"length over 16 bits",
         from_hex("08 84 80 03 61 62 63"),
         &TrackTexts::misc_text,
         "abc",
         {"MISC TEXT len = 3.", "MIDI: Misc text 'abc'."}},
    };
}

TEST_F(MetaReader, TextsAreStoredInTheFieldOfTheirKind)
{
    // The traces compared below are printed only in debug mode; the stored text does not depend on
    // them.
    g.settings.debug = 1;
    for (const TextCase& c : text_cases()) {
        SCOPED_TRACE(c.what);
        // All cases share the fixture's one output string, so the lines of the case before must go
        // first.
        run.out.clear();
        EXPECT_EQ(read(c.event), 1);
        EXPECT_EQ(g.db.current_track->*c.field, c.stored);
        EXPECT_EQ(run.output(), joined(c.lines));
    }
}

TEST(MetaEvents, TextsTraceInTheRun)
{
    for (const TextCase& c : text_cases()) {
        SCOPED_TRACE(c.what);
        // The delta time 0 and the FF that meta() leaves out.
        Bytes event{0x00, 0xFF};
        event.insert(event.end(), c.event.begin(), c.event.end());
        // The note after the text shows that every byte of the text was read.
        const File file = single(Track().raw(event).note_on(0, 1, 60).end_of_track());
        Lines events = c.lines;
        events.insert(events.end(), {"MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1.", "Track end 0x2f."});
        EXPECT_EQ(run_debug(file).out, full_trace(file, {{events, 0}}));
    }
}

TEST_F(MetaReader, LongTextsKeepTheirFirst199Bytes)
{
    struct Case {
        const char* what;
        int type;
        std::string text;
        Field field;
        std::string stored;
    };
    // 198 characters leave room for exactly one more below the limit of 199, so what stands in
    // that last place decides the result. A space there is trimmed off a name and stays in a
    // marker; a tab in a text event turns into a space first and is then trimmed.
    const std::string n198(198, 'n');
    const Case cases[] = {
        {"exactly 199", 0x03, std::string(199, 'n'), &TrackTexts::track_name, std::string(199, 'n')},
        {"200", 0x03, std::string(200, 'n'), &TrackTexts::track_name, std::string(199, 'n')},
        // The cut comes first, then trimming: byte 199 is a space and goes.
        {"name trimmed after the cut", 0x03, n198 + " " + std::string(51, 'z'), &TrackTexts::track_name, n198},
        {"text replaced and trimmed after the cut", 0x01, n198 + "\t" + std::string(31, 'y'), &TrackTexts::text_event,
         n198},
        {"marker keeps its space", 0x06, n198 + " " + std::string(51, 'm'), &TrackTexts::text_marker, n198 + " "},
        {"misc", 0x09, std::string(300, 'q'), &TrackTexts::misc_text, std::string(199, 'q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // read() also checks that the event was used up, so the bytes beyond the 199th must still
        // be read although they are not stored.
        EXPECT_EQ(read(meta(c.type, c.text)), 1);
        EXPECT_EQ(g.db.current_track->*c.field, c.stored);
    }
}

TEST(MetaEvents, LongTextsTraceWhatIsStored)
{
    const std::string n198(198, 'n');
    Track track;
    // Both texts are 250 bytes long (198 + 1 + 51 for the name). The misc trace reports the full
    // length, 250, and then the 199 bytes kept, and the note behind them comes out right only if
    // the rest of each text was read past.
    track.name(0, n198 + " " + std::string(51, 'z'))
        .meta_text(0, 0x08, std::string(250, 'q'))
        .note_on(0, 1, 60)
        .end_of_track();
    const File file = single(track);
    EXPECT_EQ(run_debug(file).out,
              full_trace(file, {{{"MIDI: Track name '" + n198 + "'.", "MISC TEXT len = 250.",
                                  "MIDI: Misc text '" + std::string(199, 'q') + "'.",
                                  "MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1.", "Track end 0x2f."},
                                 0}}));
}

TEST_F(MetaReader, LastEventOfAKindWins)
{
    EXPECT_EQ(read(meta(0x03, "One")), 1);
    // The same record: add_track is not called again.
    Bytes more = meta(0x03, "Two");
    for (const Bytes& b : {meta(0x01, "Words"), from_hex("01 00"), meta(0x08, "eight"), meta(0x0F, "fifteen")})
        more.insert(more.end(), b.begin(), b.end());
    g.reader.fp.open_bytes(more);
    // More than the 30 bytes the five events take (5 + 7 + 2 + 7 + 9), so the count cannot run out
    // in the middle of one.
    g.reader.bytes_to_read = 1000;
    // One call reads one event, so the number of turns must match the number of events put into
    // more.
    for (int i = 0; i < 5; ++i) note_system(g.reader, g.db, g.settings, g.console);
    const track_node& track = *g.db.current_track;
    EXPECT_EQ(track.track_name, "Two");
    EXPECT_EQ(track.text_event, "") << "an empty text event replaces the earlier one";
    EXPECT_EQ(track.misc_text, "fifteen") << "types 08 to 0F share one field";
}

TEST(MetaEvents, OtherEventsAreReadPast)
{
    struct Case {
        const char* event; // after FF
        Lines lines;
    };
    // Sequence numbers are two bytes, high byte first and unsigned: 01 00 is 256 and FF FF is
    // 65535. The key signature is traced in hex, so a length of 12 shows as c and the byte FD as
    // fd, not as -3. A negative length on type 7F reads no data at all.
    const Case cases[] = {
        {"00 02 00 07", {"Sequence len = 2.", "MIDI: Sequence number '7'."}},
        {"00 02 01 00", {"Sequence len = 2.", "MIDI: Sequence number '256'."}},
        {"00 02 FF FF", {"Sequence len = 2.", "MIDI: Sequence number '65535'."}},
        {"20 01 05", {"Unknown 0x20."}},
        {"21 02 00 01", {"Unknown 0x21."}},
        {"51 03 07 A1 20", {"TEMPO len = 3.", "Tempo change."}},
        {"54 05 60 00 03 00 00", {"SMPTE"}},
        {"58 04 04 02 18 08", {"Time Signature"}},
        {"59 02 FD 01", {"LEN=2: SF=fd,MI=1."}},
        {"74 02 01 02", {"Sequencer specific."}},
        {"7F 03 00 00 41", {"Sequencer."}},
        {"7F 00", {"Sequencer."}},
        // The kinds with a fixed number of data bytes read that many, whatever the length says.
        {"00 00 00 07", {"Sequence len = 0.", "MIDI: Sequence number '7'."}},
        {"51 05 07 A1 20", {"TEMPO len = 5.", "Tempo change."}},
        {"54 00 60 00 03 00 00", {"SMPTE"}},
        {"58 09 04 02 18 08", {"Time Signature"}},
        {"59 0C 00 00", {"LEN=c: SF=0,MI=0."}},
        // 83 FF 7F is 65535: -1 as a 16-bit length.
        {"59 83 FF 7F FD 01", {"LEN=ffff: SF=fd,MI=1."}},
        {"51 83 FF 7F 07 A1 20", {"TEMPO len = -1.", "Tempo change."}},
        {"00 83 FF 7F 00 07", {"Sequence len = -1.", "MIDI: Sequence number '7'."}},
        {"7F 83 FF 7F", {"Sequencer."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Bytes event{0x00, 0xFF};
        const Bytes rest = from_hex(c.event);
        event.insert(event.end(), rest.begin(), rest.end());
        // The note serves as a marker: if the event before it took a byte too many or too few, the
        // note would be read from the wrong place and its trace would differ.
        const File file = single(Track().raw(event).note_on(0, 1, 60).end_of_track());
        Lines events = c.lines;
        events.insert(events.end(), {"MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1.", "Track end 0x2f."});
        EXPECT_EQ(run_debug(file).out, full_trace(file, {{events, 0}}));
    }
}

TEST(MetaEvents, BytesMissingAtTheEndOfTheTrack)
{
    // The track's byte count ends inside the event: each missing byte reads
    // as -1, a length cut short ends with it (adding 0x7F), and the next track
    // is read as usual.
    const CutShort cases[] = {
        {"00 FF 00 02", {"Sequence len = 2.", "MIDI: Sequence number '-257'."}},
        {"00 FF 00 02 05", {"Sequence len = 2.", "MIDI: Sequence number '1279'."}},
        {"00 FF 59 02", {"LEN=2: SF=ffff,MI=ffff."}},
        {"00 FF 51", {"TEMPO len = 127.", "Tempo change."}},
        {"00 FF 03 05 61 62", {"MIDI: Track name 'ab\xFF\xFF\xFF'."}},
        {"00 FF 01 05 61 62", {"MIDI: Text event 'ab'."}},
        {"00 FF 03 81", {"MIDI: Track name '" + std::string(199, '\xFF') + "'."}},
        {"00 FF 07", {"CUE POINT len = 127.", "MIDI: Cue Point name '" + std::string(127, '\xFF') + "'."}},
        // No data byte is read for the end of the track, so the count is used up.
        {"00 FF 2F", {"Track end 0x2f."}},
    };
    // The numbers follow from reading -1 for a missing byte. Both bytes missing give -1 * 256 - 1
    // = -257, and 05 with the second missing gives 5 * 256 - 1 = 1279. A missing length is 127,
    // the low seven bits of -1; after 81 it is 128 + 127 = 255, of which a name keeps 199. In a
    // text event the missing bytes become spaces and are trimmed off.
    testing::expect_cut_short_tracks(cases);
}

TEST(MetaEvents, EndOfTrackReadsNoDataWhateverItsLength)
{
    // Its two data bytes stay unread, so the track is left with 2 bytes to go.
    const File file = single(Track().note_on(0, 1, 60).raw(from_hex("00 FF 2F 02 00 00")));
    // The expected output is put together by hand because the run stops with an error and never
    // reaches the track's usual closing trace. The note takes 4 bytes and the raw event 6, hence
    // the track length of 10; 8 are read up to the length of the end event, which leaves the 2
    // named in the message.
    Lines traces = traces_of(file, {});
    traces.insert(traces.end(), {"MIDI: track 1.", "Track size '00 00 00 0a'.", "MIDI: Track len 10.",
                                 "MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1.", "Track end 0x2f."});
    const auto result = run_debug(file);
    EXPECT_EQ(result.out, "DEBUG: on.\n" + joined(traces) + "ERROR: Premature end of track: 2 bytes to go.\n");
    EXPECT_EQ(result.status, 255);
}

TEST(MetaEvents, UnknownTypeStopsTheRun)
{
    testing::TempDir dir;
    const File file = single(Track().raw(from_hex("00 FF 4B 01 00")).end_of_track());
    const std::string path = dir.write("in.mid", file.bytes());
    const auto result = testing::run_cli({path});
    // The length that follows the unknown type is of no help here: without -o the run stops at the
    // type byte.
    EXPECT_EQ(result.out, "ERROR: Unknown system command '4b'.\n");
    EXPECT_EQ(result.status, 255);

    // No byte where the type belongs: -1, shown in 16 bits.
    const auto missing = run_file(single(Track().raw(from_hex("00 FF"))).bytes(), {});
    EXPECT_EQ(missing.out, "ERROR: Unknown system command 'ffff'.\n");
    EXPECT_EQ(missing.status, 255);
}

TEST(MetaEvents, OverrideSkipsAnUnknownTypeByItsLength)
{
    // 130 is 81 02 as a length, and each data byte is 0x90, a note-on status. Were either event
    // skipped by the wrong number of bytes, stray notes or errors would show in the trace.
    Track track;
    track.raw(from_hex("00 FF 4B 01 00"))
        .meta(0, 0x60, Bytes(130, 0x90)) // a two-byte length, data that looks like status bytes
        .note_on(0, 1, 60)
        .end_of_track();
    const File file = single(track);
    // A skipped event leaves no line of its own, so the expected trace starts with the note.
    EXPECT_EQ(run_debug(file, {"-o"}).out,
              full_trace(file, {{{"MIDI: NOTE On: chan 1: n=60,v=64,dt=0.", "CH = 1.", "Track end 0x2f."}, 0}}));
}

TEST(MetaEvents, FileEndingInsideAText)
{
    // The length says 5 but only "ab" is left: three missing bytes, 0xFF each,
    // kept in a name and turned into spaces (then trimmed) in a text event.
    struct Case {
        int type;
        Field field;
        std::string stored;
        std::string line;
    };
    for (const Case& c : {Case{0x03, &TrackTexts::track_name, "ab\xFF\xFF\xFF", "MIDI: Track name 'ab\xFF\xFF\xFF'."},
                          Case{0x01, &TrackTexts::text_event, "ab", "MIDI: Text event 'ab'."}}) {
        SCOPED_TRACE(c.type);
        Track track;
        // The track header claims 20 bytes where 6 follow, so it is the end of the file that cuts
        // the text short and not the track's own count.
        track.raw({0x00, 0xFF, static_cast<std::uint8_t>(c.type), 0x05, 'a', 'b'}).length_field(20);
        const File file = single(track);
        EXPECT_EQ(run_debug(file).out, full_trace(file, {{{c.line}, 0}}));

        // The same event once more, handed straight to note_system, because the stored text and
        // the premature_end flag cannot be seen from a whole run's output.
        testing::CapturedRun run;
        Program& g = run.g;
        const Bytes cut{static_cast<std::uint8_t>(c.type), 0x05, 'a', 'b'};
        g.reader.fp.open_bytes(cut);
        // Larger than the four bytes given, again so that the data runs out before the count does.
        g.reader.bytes_to_read = 20;
        add_track(g.db, g.console);
        EXPECT_EQ(note_system(g.reader, g.db, g.settings, g.console), 1);
        EXPECT_EQ(g.db.current_track->*c.field, c.stored);
        EXPECT_EQ(g.reader.premature_end, 1);
    }
}

TEST(TrimString, RemovesTrailingSpacesTabsAndLineFeedsOnly)
{
    // A carriage return and a vertical tab count as white space for isspace but must stay here,
    // and they stop the trimming: "a\r " loses its last space and keeps the \r.
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"", ""}, Case{"   ", ""}, Case{"a \t\n \n", "a"}, Case{"a\r", "a\r"},
                          Case{"a\r ", "a\r"}, Case{" a b ", " a b"}, Case{"a\v", "a\v"}}) {
        // A copy, since trim_string changes its argument; the returned text and the changed
        // argument are then checked one after the other.
        std::string s = c.in;
        EXPECT_EQ(trim_string(s), c.out);
        EXPECT_EQ(s, c.out) << "in place";
    }
}

} // namespace
} // namespace fretscribe
