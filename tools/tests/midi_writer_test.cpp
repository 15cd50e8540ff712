/*
 * Checks the MIDI writer byte by byte against hand-written hex, then its text descriptions, its
 * played (jittered) output and its synthetic files. Small cases build a track through a callback
 * or a description and compare the whole result. Larger ones are read back by two decoders kept
 * here, which use none of the writer's own reading code: decode_file counts events and throws on
 * broken structure, while read_played pairs note-ons with releases and gives their ticks. Both
 * decoders take their delta times and lengths through read_vlq.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "midiwriter/description.h"
#include "midiwriter/midi_writer.h"
#include "midiwriter/played.h"
#include "midiwriter/synthetic.h"

namespace mw = midiwriter;
using mw::Bytes;
using mw::from_hex;

namespace {

// Each byte is widened before its shift, since a byte of 0x80 or more moved up by 24 would not fit
// the int it is promoted to. The caller makes sure that four bytes follow at.
std::uint32_t be32(const Bytes& b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

std::uint16_t be16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]); }

// Independent reader for checking what the writer produced: walks the chunks
// and decodes track events, honouring running status.
struct TrackStats {
    // Note-ons with a velocity above zero; by MIDI convention, velocity zero is a release.
    std::uint64_t sounding_note_ons = 0;
    std::uint64_t note_ons_outside_40_88 = 0;
    std::uint64_t controls = 0;
    std::uint64_t programs = 0;
    std::uint64_t long_rests = 0; // deltas of two bars or more
    // Channel events that came without a status byte and reused the one before.
    std::uint64_t omitted_statuses = 0;
    bool ends_with_end_of_track = false;
};

std::uint32_t read_vlq(const Bytes& b, std::size_t& pos, std::size_t end)
{
    // Seven bits a byte, high group first, and a set top bit means more follow: 81 48 gives 1 *
    // 128 + 72 = 200. Five bytes are enough for any 32-bit value, and a sixth is refused.
    std::uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
        if (pos >= end) throw std::runtime_error("vlq runs past the track");
        const std::uint8_t c = b[pos++];
        v = (v << 7) | (c & 0x7Fu);
        if ((c & 0x80u) == 0) return v;
    }
    throw std::runtime_error("vlq too long");
}

// Decodes the events in [pos, end) and throws std::runtime_error where they do not fit that range
// exactly. The status byte is carried from one event to the next, with 0 for none in force.
TrackStats decode_track(const Bytes& b, std::size_t pos, std::size_t end)
{
    TrackStats s;
    std::uint8_t status = 0;
    while (pos < end) {
        const std::uint32_t dt = read_vlq(b, pos, end);
        // A 4/4 bar is 1920 ticks at 480 to the quarter note, so the count means two bars only in
        // files of that division.
        if (dt >= 2 * 1920) ++s.long_rests;
        if (pos >= end) throw std::runtime_error("event missing after delta");
        std::uint8_t first = b[pos];
        if (first == 0xFF) {
            if (pos + 1 >= end) throw std::runtime_error("truncated meta");
            const std::uint8_t type = b[pos + 1];
            pos += 2;
            const std::uint32_t len = read_vlq(b, pos, end);
            // The length may carry pos past end; the loop then stops and the last check throws.
            pos += len;
            // A meta or sysex event cancels running status, so the next channel event has to bring
            // its own status byte.
            status = 0;
            if (type == 0x2F) {
                s.ends_with_end_of_track = (pos == end);
                if (!s.ends_with_end_of_track) throw std::runtime_error("events after end of track");
            }
            continue;
        }
        if (first == 0xF0 || first == 0xF7) {
            ++pos;
            // The right side runs first and moves pos past the length field; the length is then
            // added to that new position.
            pos += read_vlq(b, pos, end);
            status = 0;
            continue;
        }
        if (first & 0x80u) {
            status = first;
            ++pos;
        } else {
            if (status == 0) throw std::runtime_error("data byte without running status");
            ++s.omitted_statuses;
        }
        const int kind = status & 0xF0;
        // Program change and channel pressure have one data byte, the other channel messages two.
        // The range check has to come before the data bytes are looked at.
        const std::size_t n = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (pos + n > end) throw std::runtime_error("truncated channel event");
        if (kind == 0x90 && b[pos + 1] != 0) {
            ++s.sounding_note_ons;
            if (b[pos] < 40 || b[pos] > 88) ++s.note_ons_outside_40_88;
        }
        if (kind == 0xB0) ++s.controls;
        if (kind == 0xC0) ++s.programs;
        pos += n;
    }
    if (pos != end) throw std::runtime_error("event runs past the track");
    return s;
}

struct FileStats {
    std::uint16_t format = 0;
    std::uint16_t declared_tracks = 0;
    std::uint16_t division = 0;
    std::vector<TrackStats> tracks;
};

FileStats decode_file(const Bytes& b)
{
    FileStats f;
    // The size is tested first, so the reads after it stay in range. A header length other than 6
    // is refused, as the tracks are looked for at byte 14.
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd" || be32(b, 4) != 6) {
        throw std::runtime_error("bad header");
    }
    f.format = be16(b, 8);
    f.declared_tracks = be16(b, 10);
    f.division = be16(b, 12);
    std::size_t pos = 14;
    while (pos < b.size()) {
        if (pos + 8 > b.size()) throw std::runtime_error("truncated chunk header");
        if (std::string(b.begin() + static_cast<std::ptrdiff_t>(pos),
                        b.begin() + static_cast<std::ptrdiff_t>(pos + 4)) != "MTrk") {
            throw std::runtime_error("unexpected chunk");
        }
        const std::size_t len = be32(b, pos + 4);
        // Has to hold before decode_track runs, which reads up to the end it is given and does not
        // compare that with the file's size.
        if (pos + 8 + len > b.size()) throw std::runtime_error("chunk runs past the file");
        f.tracks.push_back(decode_track(b, pos + 8, pos + 8 + len));
        // Steps by the declared length. A wrong length lands off a chunk boundary and shows as a
        // bad tag, a short chunk header or an overrun.
        pos += 8 + len;
    }
    return f;
}

// Runs the calls on a fresh track and returns its event bytes, with no chunk header, so that cases
// start with the default settings and no running status.
Bytes body_of(const std::function<void(mw::Track&)>& build)
{
    mw::Track t;
    build(t);
    return t.body();
}

TEST(Vlq, EncodesBoundaryValues)
{
    // The values sit on both sides of each change in length: 127 takes one byte, 128 takes two as
    // 1 and 0. The last two are beyond the four bytes that standard MIDI files allow and need a
    // fifth; in 0xFFFFFFFF the top group has 4 bits, hence 8F.
    const struct {
        std::uint32_t value;
        const char* hex;
    } cases[] = {
        {0, "00"},
        {127, "7F"},
        {128, "81 00"},
        {16383, "FF 7F"},
        {16384, "81 80 00"},
        {0x1FFFFF, "FF FF 7F"},
        {0x200000, "81 80 80 00"},
        {0x0FFFFFFF, "FF FF FF 7F"},
        {0x10000000, "81 80 80 80 00"},
        {0xFFFFFFFF, "8F FF FF FF 7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mw::vlq(c.value), from_hex(c.hex)) << c.value;
    }
}

TEST(File, SmallFileHasExactBytes)
{
    mw::File f;
    f.format = 0;
    f.division = 0x01E0;
    f.tracks.emplace_back().name(0, "Gtr").note_on(0, 1, 60, 100).note_off(200, 1, 60).end_of_track();
    // The chunk length 0x14 is the sum of the events: 7 bytes for the name, 4 for the note-on, 5
    // for the note-off with its two-byte delta of 200, and 4 for the end of track.
    EXPECT_EQ(f.bytes(), from_hex("4D546864 00000006 0000 0001 01E0"
                                  "4D54726B 00000014"
                                  "00 FF 03 03 477472"
                                  "00 90 3C 64"
                                  "81 48 80 3C 00"
                                  "00 FF 2F 00"
                                  ""));
}

TEST(Track, EncodesEveryEventKind)
{
    // Channels are given as 1 to 16 and written as 0 to 15, so channel 16 makes 9F. A wheel value
    // is split into seven low bits, then seven high: 0x1234 becomes 34 24. Negative key signatures
    // are two's complement, -3 being FD. A null hex marks the long text, which is checked by its
    // size and head instead.
    const struct {
        const char* what;
        std::function<void(mw::Track&)> build;
        const char* hex;
    } cases[] = {
        {"note on default velocity", [](mw::Track& t) { t.note_on(0, 16, 40); }, "00 9F 28 40"},
        {"note off default velocity", [](mw::Track& t) { t.note_off(5, 3, 40); }, "05 82 28 00"},
        {"chord",
         [](mw::Track& t) {
             t.chord(10, 2, {40, 44, 47}, 90);
         },
         "0A 91 28 5A 00 91 2C 5A 00 91 2F 5A"},
        {"poly pressure", [](mw::Track& t) { t.poly_pressure(0, 1, 60, 33); }, "00 A0 3C 21"},
        {"control", [](mw::Track& t) { t.control(0, 5, 7, 100); }, "00 B4 07 64"},
        {"program", [](mw::Track& t) { t.program(0, 10, 25); }, "00 C9 19"},
        {"channel pressure", [](mw::Track& t) { t.channel_pressure(0, 1, 9); }, "00 D0 09"},
        {"pitch wheel centre", [](mw::Track& t) { t.pitch_wheel(0, 1, 8192); }, "00 E0 00 40"},
        {"pitch wheel top", [](mw::Track& t) { t.pitch_wheel(0, 1, 16383); }, "00 E0 7F 7F"},
        {"pitch wheel odd", [](mw::Track& t) { t.pitch_wheel(0, 1, 0x1234); }, "00 E0 34 24"},
        {"data masked to a byte", [](mw::Track& t) { t.note_on(0, 1, 0x1AB, 0x80); }, "00 90 AB 80"},
        {"sysex", [](mw::Track& t) { t.sysex(0, from_hex("7E 7F 09 01 F7")); }, "00 F0 05 7E 7F 09 01 F7"},
        {"generic meta", [](mw::Track& t) { t.meta(1, 0x7F, from_hex("00 01")); }, "01 FF 7F 02 00 01"},
        {"text kinds",
         [](mw::Track& t) {
             t.text(0, "a").copyright(0, "b").instrument(0, "c").lyric(0, "d").marker(0, "e").cue(0, "f");
         },
         "00 FF 01 01 61 00 FF 02 01 62 00 FF 04 01 63 00 FF 05 01 64 00 FF 06 01 65 00 FF 07 01 66"},
        {"long text has vlq length", [](mw::Track& t) { t.meta_text(0, 0x01, std::string(200, 'x')); }, nullptr},
        {"tempo", [](mw::Track& t) { t.tempo(0, 500000); }, "00 FF 51 03 07 A1 20"},
        {"time signature", [](mw::Track& t) { t.time_signature(0, 6, 3, 36, 8); }, "00 FF 58 04 06 03 24 08"},
        {"key signature negative", [](mw::Track& t) { t.key_signature(0, -3, 1); }, "00 FF 59 02 FD 01"},
        {"end of track with delta", [](mw::Track& t) { t.end_of_track(128); }, "81 00 FF 2F 00"},
        {"raw has no delta", [](mw::Track& t) { t.raw(from_hex("90 3C")); }, "90 3C"},
    };
    for (const auto& c : cases) {
        const Bytes got = body_of(c.build);
        if (c.hex != nullptr) {
            EXPECT_EQ(got, from_hex(c.hex)) << c.what;
        } else {
            // Five bytes of head (delta, FF, type and the two-byte length 81 48) and 200 of text.
            // The assertion stops the test before the line below could step past a shorter result.
            ASSERT_EQ(got.size(), 5u + 200u) << c.what;
            EXPECT_EQ(Bytes(got.begin(), got.begin() + 5), from_hex("00 FF 01 81 48")) << c.what;
        }
    }
}

// The gestures are the plain events a player's hand makes, in order.
TEST(Track, GesturesAreThePlainEventsInOrder)
{
    // Bend range selects registered parameter 0 with controllers 101 and 100, sets semitones and
    // cents with 6 and 38, then deselects it with 127 twice. Legato's last tick argument is the
    // overlap: with length 10 and overlap 2 the second note starts at tick 8 and the first ends at
    // 10, while -3 leaves three silent ticks. The wobble splits its 8 ticks into four moves of 2,
    // up 512, back, down 512 and back.
    const struct {
        const char* what;
        std::function<void(mw::Track&)> build;
        const char* hex;
    } cases[] = {
        {"bend range of 12 semitones 50 cents", [](mw::Track& t) { t.bend_range(3, 2, 12, 50); },
         "03 B1 65 00 00 B1 64 00 00 B1 06 0C 00 B1 26 32 00 B1 65 7F 00 B1 64 7F"},
        {"wheel ramp of three moves", [](mw::Track& t) { t.wheel_ramp(1, 1, 8192, 12288, 3, 10); },
         "01 E0 00 40 0A E0 00 50 0A E0 00 60"},
        {"wheel ramp of one move is its end", [](mw::Track& t) { t.wheel_ramp(0, 1, 0, 16383, 1, 10); },
         "00 E0 7F 7F"},
        {"wobble of one cycle", [](mw::Track& t) { t.wheel_wobble(0, 1, 8192, 512, 1, 8); },
         "00 E0 00 40 02 E0 00 44 02 E0 00 40 02 E0 00 3C 02 E0 00 40"},
        {"modulation and portamento",
         [](mw::Track& t) {
             t.modulation(0, 1, 90).portamento(0, 1, true).portamento_time(0, 1, 20).portamento_from(0, 1, 60);
         },
         "00 B0 01 5A 00 B0 41 7F 00 B0 05 14 00 B0 54 3C"},
        {"legato touching, softer each note",
         [](mw::Track& t) {
             t.legato(0, 1, {60, 62}, 10, 0, 96, 16);
         },
         "00 90 3C 60 0A 80 3C 00 00 90 3E 50 0A 80 3E 00"},
        {"legato overlapping",
         [](mw::Track& t) {
             t.legato(0, 1, {60, 62}, 10, 2);
         },
         "00 90 3C 60 08 90 3E 60 02 80 3C 00 08 80 3E 00"},
        {"legato with a gap",
         [](mw::Track& t) {
             t.legato(5, 1, {60, 62}, 10, -3);
         },
         "05 90 3C 60 0A 80 3C 00 03 90 3E 60 0A 80 3E 00"},
    };
    for (const auto& c : cases) EXPECT_EQ(body_of(c.build), from_hex(c.hex)) << c.what;
    // The wheel is centred on 8192, so 100 cents of a 200-cent range add half of 8192 and give
    // 12288. Bends beyond the range are held at 0 and 16383, and a range of zero gives the centre.
    EXPECT_EQ(mw::wheel_value(100, 200), 12288);
    EXPECT_EQ(mw::wheel_value(-300, 200), 0);
    EXPECT_EQ(mw::wheel_value(300, 200), 16383);
    EXPECT_EQ(mw::wheel_value(100, 0), 8192);
}

TEST(Track, RunningStatusOmitsRepeatsUntilANonChannelEvent)
{
    // The same status twice, yet both are written: a track omits repeats after it has been told
    // to.
    const Bytes off = body_of([](mw::Track& t) { t.note_on(0, 1, 60).note_on(0, 1, 62); });
    EXPECT_EQ(off, from_hex("00 90 3C 40 00 90 3E 40")) << "off by default";

    const Bytes on = body_of([](mw::Track& t) {
        t.running_status(true)
            .note_on(0, 1, 60)
            .note_on(10, 1, 60, 0)    // same status: omitted
            .note_off(0, 1, 62)       // different kind: written
            .note_off(0, 1, 64)       // omitted
            .note_on(0, 2, 64)        // other channel: written
            .marker(0, "m")           // cancels running status
            .note_on(0, 2, 65)        // written again
            .note_on(0, 2, 66)        // omitted
            .sysex(0, from_hex("F7")) // cancels too
            .note_on(0, 2, 67)
            .raw(from_hex("00 3C 00")) // unknown bytes also cancel
            .note_on(0, 2, 68)
            .running_status(false)
            .note_on(0, 2, 69);
    });
    // Grouped by event. The last note has the same status as the one before it and still shows 91,
    // because running status was turned off between them.
    EXPECT_EQ(on, from_hex("00 90 3C 40  0A 3C 00  00 80 3E 00  00 40 00  00 91 40 40"
                           "00 FF 06 01 6D  00 91 41 40  00 42 40"
                           "00 F0 01 F7  00 91 43 40"
                           "00 3C 00  00 91 44 40  00 91 45 40"));
}

TEST(File, DeliberateFaultsAreWrittenAsAsked)
{
    // The header claims three tracks where two are added, and the first track's length field says
    // 0x100 over a body of four bytes. The second track sets no length and gets its true one, 1.
    // Nothing here sets the division, so 0060 is the default.
    mw::File f;
    f.tag = "RIFF";
    f.header_length = 8;
    f.header_extra = from_hex("AB CD");
    f.track_count = 3;
    f.format = 2;
    f.tracks.emplace_back().tag("MTrX").length_field(0x100).end_of_track();
    f.tracks.emplace_back().tag("XFIH").raw(from_hex("01"));
    f.trailing = from_hex("DE AD");
    const Bytes expected = from_hex("52494646 00000008 0002 0003 0060 ABCD"
                                    "4D547258 00000100 00FF2F00"
                                    "58464948 00000001 01"
                                    "DEAD");
    EXPECT_EQ(f.bytes(), expected);

    EXPECT_EQ(mw::truncated(expected, 5), from_hex("52494646 00"));
    // The ends of the range: cutting to nothing gives no bytes, and a limit at or past the size
    // leaves the file whole.
    EXPECT_EQ(mw::truncated(expected, 0), Bytes{});
    EXPECT_EQ(mw::truncated(expected, expected.size()), expected);
    EXPECT_EQ(mw::truncated(expected, expected.size() + 10), expected);
}

TEST(File, TrackChunkHeaderMatchesBody)
{
    mw::Track t;
    t.name(0, "x").note_on(0, 1, 60).end_of_track();
    const Bytes c = t.chunk();
    // Fatal on purpose, because the lines below index the eight header bytes and step past them.
    ASSERT_EQ(c.size(), 8 + t.body().size());
    EXPECT_EQ(std::string(c.begin(), c.begin() + 4), "MTrk");
    EXPECT_EQ(be32(c, 4), t.body().size());
    EXPECT_EQ(Bytes(c.begin() + 8, c.end()), t.body());
}

TEST(Hex, AcceptsOptionalSpacesAndRejectsJunk)
{
    // Space may stand between bytes or be left out, and letters may be of either case. An odd
    // digit count or a character that is not hex throws; to_hex writes upper case and, with 2 as
    // its second argument, breaks the line after two bytes.
    EXPECT_EQ(from_hex("00903c40"), (Bytes{0x00, 0x90, 0x3C, 0x40}));
    EXPECT_EQ(from_hex(" 00 90\t3C\n40 "), (Bytes{0x00, 0x90, 0x3C, 0x40}));
    EXPECT_EQ(from_hex(""), Bytes{});
    EXPECT_THROW(from_hex("ABC"), std::runtime_error);
    EXPECT_THROW(from_hex("0G"), std::runtime_error);
    EXPECT_EQ(mw::to_hex(from_hex("00 0a FF"), 2), "00 0A\nFF");
}

TEST(WriteFile, WritesBytesAndReportsFailure)
{
    const auto path = std::filesystem::temp_directory_path() / "midi_writer_test_out.mid";
    // The 00, FF and 0A would show a writer that stops at a zero byte or opens the file in text
    // mode, where some platforms turn 0A into two bytes.
    const Bytes data = from_hex("4D 54 68 64 00 FF 0A");
    mw::write_file(path.string(), data);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this a variable; without them it would declare a function.
    const Bytes back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, data);
    std::filesystem::remove(path);
    EXPECT_THROW(mw::write_file("/nonexistent-dir/x/y.mid", data), std::runtime_error);
}

TEST(Description, MatchesTheEquivalentApiCalls)
{
    // A raw string, so the backslash escapes reach the parser as written: \x41 has to come out as
    // the letter A. The text also mixes decimal with hex numbers, and has a # inside quotes, which
    // must not start a comment.
    const char* text = R"(# a comment line
file format=1 division=0x1E0
track
  0 name "Lead \"1\"\t\\\x41"   # trailing comment
  0 tempo 500000
  0 time_signature 4 2 24 8
  0 key_signature -2 0
  0 end_of_track
end

track running_status=on
    0 program 1 25
    0 note_on 1 40 100
  120 note_on 1 40 0
    0 note_off 2 41
    0 note_off 2 41 7
    0 chord 1 40 47 52 v=90
  0x10 chord 3 60
    0 poly_pressure 1 40 20
    0 control 1 7 127
    0 channel_pressure 1 5
    0 pitch_wheel 1 8192
    0 sysex F0 7E 7F09 01 F7
    0 meta 0x7F hex 00 01 02
    0 meta 1 "#not a comment"
    0 text "t"
    0 copyright "c"
    0 instrument "i"
    0 lyric "l"
    0 marker "m"
    0 cue "q"
  running_status off
    0 note_on 1 40 255
    0 note_on 1 41
  raw 00 90 3c
    0 end_of_track
end
)";
    // Built in step with the text above, so a change to one needs the same change in the other.
    // The format is left at its default, which has to match the format=1 of the text.
    mw::File f;
    f.division = 480;
    f.tracks.emplace_back()
        .name(0, "Lead \"1\"\t\\A")
        .tempo(0, 500000)
        .time_signature(0, 4, 2, 24, 8)
        .key_signature(0, -2, 0)
        .end_of_track();
    f.tracks.emplace_back()
        .running_status(true)
        .program(0, 1, 25)
        .note_on(0, 1, 40, 100)
        .note_on(120, 1, 40, 0)
        .note_off(0, 2, 41)
        .note_off(0, 2, 41, 7)
        .chord(0, 1, {40, 47, 52}, 90)
        .chord(16, 3, {60})
        .poly_pressure(0, 1, 40, 20)
        .control(0, 1, 7, 127)
        .channel_pressure(0, 1, 5)
        .pitch_wheel(0, 1, 8192)
        .sysex(0, from_hex("F0 7E 7F 09 01 F7"))
        .meta(0, 0x7F, from_hex("00 01 02"))
        .meta_text(0, 1, "#not a comment")
        .text(0, "t")
        .copyright(0, "c")
        .instrument(0, "i")
        .lyric(0, "l")
        .marker(0, "m")
        .cue(0, "q")
        .running_status(false)
        .note_on(0, 1, 40, 255)
        .note_on(0, 1, 41)
        .raw(from_hex("00 90 3C"))
        .end_of_track();
    // Both ways in are held to the same bytes: the direct build, and the parsed File written out
    // afterwards.
    EXPECT_EQ(mw::build_description(text), f.bytes());
    EXPECT_EQ(mw::parse_description(text).bytes(), f.bytes());
}

TEST(Description, FaultOptionsTrailingAndTruncate)
{
    const char* text = R"(
file format=0 division=96 tracks=2 tag=MThX header_length=8 extra="AB CD"
track tag=MTrX length=99
  0 end_of_track
end
trailing DE AD
trailing BE
truncate 30
)";
    mw::File f;
    f.format = 0;
    f.tag = "MThX";
    f.track_count = 2;
    f.header_length = 8;
    f.header_extra = from_hex("AB CD");
    f.tracks.emplace_back().tag("MTrX").length_field(99).end_of_track();
    // The two trailing lines of the text add up, one after the other.
    f.trailing = from_hex("DE AD BE");
    EXPECT_EQ(mw::parse_description(text).bytes(), f.bytes());
    // The file has 16 bytes of header, 12 of track and 3 trailing, 31 in all, so a cut at 30 drops
    // the final BE. The cut is made by build_description alone; parse_description returns the file
    // whole, and parse_full_description reports the limit.
    EXPECT_EQ(mw::build_description(text), mw::truncated(f.bytes(), 30));
    EXPECT_EQ(mw::parse_full_description(text).truncate_at, std::optional<std::size_t>(30));

    // Without a file line the defaults apply.
    EXPECT_EQ(mw::build_description("track\nend\n"), from_hex("4D546864 00000006 0001 0001 0060 4D54726B 00000000"));
}

TEST(Description, ErrorsReportTheLineNumber)
{
    // Lines count from 1, blank ones included. A track that is never closed is reported at the
    // line that opened it, and a raw body that jitter cannot read at the track's end line.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"file format=1\ntrack\n  0 note_on 1 60\n  0 bogus 1\nend\n", "line 4:"},
        {"track\n0 note_on 17 60\nend\n", "line 2:"}, // channel out of range
        {"track\n0 note_on 0 60\nend\n", "line 2:"},
        {"track\n0 note_on 1 256\nend\n", "line 2:"},     // data byte out of range
        {"track\n0 note_on 1\nend\n", "line 2:"},         // missing note
        {"track\n0 note_on 1 60 64 1\nend\n", "line 2:"}, // extra argument
        {"track\n-1 note_on 1 60\nend\n", "line 2:"},
        {"track\n0x1_0 note_on 1 60\nend\n", "line 2:"},
        {"track\n0 text unquoted\nend\n", "line 2:"},
        {"track\n0 text \"open\nend\n", "line 2:"},
        {"track\n0 text \"\\q\"\nend\n", "line 2:"},
        {"track\n0 text \"\\x4\"\nend\n", "line 2:"},
        {"track\n0 sysex F0 7\nend\n", "line 2:"},
        {"track\n0 pitch_wheel 1 16384\nend\n", "line 2:"},
        {"track\n0 chord 1 v=3\nend\n", "line 2:"},
        {"track\nend\nfile format=0\n", "line 3:"}, // file not first
        {"\n\ntrack\n0 end_of_track\n", "line 3:"}, // unclosed track
        {"track\ntrack\nend\n", "line 2:"},
        {"end\n", "line 1:"},
        {"file colour=blue\n", "line 1:"},
        {"track running_status=maybe\nend\n", "line 1:"},
        {"track\nend\ntruncate x\n", "line 3:"},
        {"track\njitter onset=3\nend\n", "line 2:"},           // no seed
        {"track\njitter seed=1 strum=6..2\nend\n", "line 2:"}, // backwards
        {"track\njitter seed=1 staccato=0\nend\n", "line 2:"},
        {"track\njitter seed=1\njitter seed=2\nend\n", "line 3:"},
        {"track\njitter seed=1\nraw 90 3C\nend\n", "line 4:"}, // a body it cannot read
    };
    for (const auto& c : cases) {
        try {
            mw::build_description(c.text);
            // Records the failure and goes on, so one description accepted by mistake does not
            // hide the cases after it.
            ADD_FAILURE() << "no error for:\n" << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.line, 0), 0u) << "got '" << e.what() << "' for:\n" << c.text;
        }
    }
}

// A played file's notes, read back independently of the writer: each note's
// onset and release, and the ticks of everything else.
struct PlayedNote {
    std::int64_t on = 0;
    // Stays -1 until a release is found, so a note never released fails the tests that want off to
    // be after on.
    std::int64_t off = -1;
    int key = 0;
};
struct PlayedTrack {
    std::vector<PlayedNote> notes; // in onset order
    // Ticks of controllers, programs, metas and the like in file order, without the end of track,
    // which has its own field.
    std::vector<std::int64_t> other_ticks;
    std::int64_t end_of_track = -1;
};

// Turns deltas into absolute ticks and pairs releases with notes by key. The channel is not
// compared, and the body must hold channel and meta events alone.
PlayedTrack read_played(const Bytes& body)
{
    PlayedTrack t;
    // For each key, the indexes into t.notes of those still sounding, oldest first. Indexes stay
    // right when the vector grows, where pointers would not.
    std::map<int, std::vector<std::size_t>> open;
    std::int64_t tick = 0;
    std::size_t pos = 0;
    std::uint8_t status = 0;
    while (pos < body.size()) {
        tick += read_vlq(body, pos, body.size());
        if (body[pos] == 0xFF) {
            if (body[pos + 1] == 0x2F) t.end_of_track = tick;
            pos += 2;
            pos += read_vlq(body, pos, body.size());
            // An end of track has just set its field, so this test leaves it out of the list.
            if (t.end_of_track < 0) t.other_ticks.push_back(tick);
            continue;
        }
        if (body[pos] & 0x80u) status = body[pos++];
        const int kind = status & 0xF0;
        if (kind == 0x90 && body[pos + 1] != 0) {
            open[body[pos]].push_back(t.notes.size());
            t.notes.push_back({tick, -1, body[pos]});
        } else if (kind == 0x80 || kind == 0x90) {
            std::vector<std::size_t>& sounding = open[body[pos]];
            if (sounding.empty()) throw std::runtime_error("a release of a key not sounding");
            // The oldest sounding note of the key is the one released, so overlapping notes on a
            // key end in the order they began.
            t.notes[sounding.front()].off = tick;
            sounding.erase(sounding.begin());
        } else {
            t.other_ticks.push_back(tick);
        }
        pos += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    }
    return t;
}

// Four strummed six-note chords a half note long (division 480), a tempo
// change and a controller between them, the third chord repeating the second
// so that its keys sound again right after their release.
std::string strummed_progression(const std::string& jitter)
{
    // The jitter line goes inside the track, ahead of the chords. The chords are written at ticks
    // 0, 960, 1920 and 2880.
    std::string text = "file format=0 division=480\ntrack\n  0 tempo 500000\n  " + jitter + "\n";
    const char* chords[] = {"40 47 52 55 59 64", "45 52 57 60 64 69", "45 52 57 60 64 69", "43 47 50 55 59 67"};
    for (const char* chord : chords) {
        text += std::string("  0 chord 1 ") + chord + "\n";
        // The first release carries the whole 960 ticks and the others follow at 0, so the six
        // keys end together. The controller and the next chord then fall on that same tick.
        std::string sep = "  960";
        for (const char* p = chord; *p != 0;) {
            const int key = std::atoi(p);
            text += sep + " note_off 1 " + std::to_string(key) + "\n";
            sep = "  0";
            while (*p != 0 && *p != ' ') ++p;
            while (*p == ' ') ++p;
        }
        text += "  0 control 1 64 0\n";
    }
    return text + "  0 end_of_track\nend\n";
}

TEST(Played, StrumsChordsMovesOnsetsAndShortensNotes)
{
    const struct {
        int onset, strum_min, strum_max, staccato;
    } cases[] = {{3, 2, 6, 100}, {3, 2, 6, 30}, {0, 4, 4, 50}, {10, 0, 0, 100}};
    // The second case cuts notes to 30 percent. The third has no random onset and a fixed strum of
    // 4, so its ticks are exact: releases come 480 after the chord's first onset. The fourth has
    // no strum, so the notes of a chord must start together.
    for (const auto& c : cases) {
        const std::string jitter = "jitter seed=9 onset=" + std::to_string(c.onset) +
                                   " strum=" + std::to_string(c.strum_min) + ".." + std::to_string(c.strum_max) +
                                   " staccato=" + std::to_string(c.staccato);
        SCOPED_TRACE(jitter);
        const std::string text = strummed_progression(jitter);
        const mw::File file = mw::parse_description(text);
        const PlayedTrack t = read_played(file.tracks.at(0).body());
        ASSERT_EQ(t.notes.size(), 24u);
        for (std::size_t chord = 0; chord < 4; ++chord) {
            const std::int64_t written = static_cast<std::int64_t>(chord) * 960;
            // The lowest note is struck first, and the strum gaps and releases below are measured
            // from its onset as moved, not from the written tick.
            const PlayedNote& first = t.notes[chord * 6];
            EXPECT_LE(std::abs(first.on - written), c.onset);
            for (std::size_t i = 0; i < 6; ++i) {
                const PlayedNote& n = t.notes[chord * 6 + i];
                if (i > 0) {
                    const std::int64_t gap = n.on - t.notes[chord * 6 + i - 1].on;
                    EXPECT_GE(gap, c.strum_min);
                    EXPECT_LE(gap, c.strum_max);
                }
                // Fatal, as the distance checked next means little for a note without a release.
                ASSERT_GT(n.off, n.on) << "note " << chord * 6 + i;
                // Released about staccato percent of the written length after the chord's first onset.
                EXPECT_LE(std::abs(n.off - first.on - 960 * c.staccato / 100), c.onset + 2 * c.onset)
                    << "note " << chord * 6 + i;
            }
        }
        // A key is let go by the time it sounds again.
        for (std::size_t i = 6; i < 12; ++i) EXPECT_LE(t.notes[i].off, t.notes[i + 6].on);
        // Everything else keeps its tick, and the end of the track comes last.
        EXPECT_EQ(t.other_ticks, (std::vector<std::int64_t>{0, 960, 1920, 2880, 3840}));
        std::int64_t last_release = 0;
        for (const PlayedNote& n : t.notes) last_release = std::max(last_release, n.off);
        // The last controller is at 4 * 960 = 3840. A release that was moved later than that has
        // to push the end of the track along with it.
        EXPECT_EQ(t.end_of_track, std::max(std::int64_t{3840}, last_release));

        EXPECT_EQ(mw::build_description(text), mw::build_description(text)) << "same seed, same bytes";
    }
    // Neither line gives an onset or strum, so this also shows that the defaults move something.
    EXPECT_NE(mw::build_description(strummed_progression("jitter seed=1")),
              mw::build_description(strummed_progression("jitter seed=2")));
}

TEST(Played, NeverMovesANoteBeforeTheStartOrAReleaseBeforeItsNote)
{
    // Chords at tick 0 and notes one tick long, with large moves.
    const std::string text = "file format=0 division=96\ntrack\n  jitter seed=3 onset=20 strum=0..30 staccato=1\n"
                             "  0 chord 1 60 64 67\n  1 note_off 1 60\n  0 note_off 1 64\n  0 note_off 1 67\n"
                             "  0 chord 1 60 64 67\n  1 note_off 1 60\n  0 note_off 1 64\n  0 note_off 1 67\n"
                             "  0 end_of_track\nend\n";
    // The onset range of 20 is far wider than the one tick between the chords, and one percent of
    // a one-tick note rounds to nothing, so both limits are under pressure. Fifty seeds try many
    // moves; one could pass by luck.
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        std::string seeded = text;
        // Replaces the six characters "seed=3" of the template, so that text has to stay in it as
        // it is.
        seeded.replace(seeded.find("seed=3"), 6, "seed=" + std::to_string(seed));
        const PlayedTrack t = read_played(mw::parse_description(seeded).tracks.at(0).body());
        ASSERT_EQ(t.notes.size(), 6u);
        for (const PlayedNote& n : t.notes) {
            EXPECT_GE(n.on, 0);
            EXPECT_GT(n.off, n.on);
        }
    }
}

TEST(Synthetic, IsDeterministicAndSeedDependent)
{
    // The arguments are the number of notes, the number of tracks and the seed.
    const Bytes a = mw::synthetic_file(5000, 3, 7);
    EXPECT_EQ(a, mw::synthetic_file(5000, 3, 7));
    EXPECT_NE(a, mw::synthetic_file(5000, 3, 8));
}

TEST(Synthetic, HasValidChunksAndExactlyTheRequestedNotes)
{
    // Takes in no notes at all, fewer notes than a share needs, and counts that do not divide: 10
    // over 3 tracks gives shares of 3 and 4, and 30001 over 4 leaves one note over 7500.
    const struct {
        std::uint64_t notes;
        int tracks;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {10, 3}, {20000, 1}, {30001, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.notes) + " notes, " + std::to_string(c.tracks) + " tracks");
        const Bytes b = mw::synthetic_file(c.notes, c.tracks);
        FileStats f;
        // decode_file throws on any bad tag, length or event, so coming back at all is the check
        // of the structure.
        ASSERT_NO_THROW(f = decode_file(b));
        EXPECT_EQ(f.format, 1);
        EXPECT_EQ(f.division, 480);
        EXPECT_EQ(f.declared_tracks, c.tracks + 1);
        ASSERT_EQ(f.tracks.size(), static_cast<std::size_t>(c.tracks + 1));
        // One track more than asked for: the first holds no notes, which is why the shares below
        // are checked from index 1.
        EXPECT_EQ(f.tracks[0].sounding_note_ons, 0u);
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < f.tracks.size(); ++i) {
            const TrackStats& t = f.tracks[i];
            EXPECT_TRUE(t.ends_with_end_of_track) << "track " << i;
            total += t.sounding_note_ons;
            if (i > 0) {
                // Shares differ by at most one.
                const std::uint64_t share = c.notes / static_cast<std::uint64_t>(c.tracks);
                EXPECT_GE(t.sounding_note_ons, share);
                EXPECT_LE(t.sounding_note_ons, share + 1);
                // Holds for a track without notes too, as in the first case.
                EXPECT_GE(t.programs, 1u);
            }
        }
        EXPECT_EQ(total, c.notes);
    }
}

TEST(Synthetic, LooksLikeGuitarMusic)
{
    const FileStats f = decode_file(mw::synthetic_file(60000, 1, 3));
    const TrackStats& t = f.tracks.at(1);
    ASSERT_EQ(t.sounding_note_ons, 60000u);
    // Mostly in range, some outside (about one in thirty).
    EXPECT_GT(t.note_ons_outside_40_88, 60000u / 60);
    // One in thirty would be 2000 of the 60000 notes; the limits of 1000 and 4000 leave a factor
    // of two either way.
    EXPECT_LT(t.note_ons_outside_40_88, 60000u / 15);
    // Running status is really used, and the extras occur at all.
    EXPECT_GT(t.omitted_statuses, 60000u);
    // Loose lower limits that show these events do occur, not how often they should.
    EXPECT_GT(t.long_rests, 100u);
    EXPECT_GT(t.controls, 100u);
    EXPECT_GT(t.programs, 10u);
    // With no tracks there is nowhere to put the notes, so the call must throw instead of
    // returning a file.
    EXPECT_THROW(mw::synthetic_file(10, 0), std::invalid_argument);
}

TEST(Synthetic, JitterKeepsTheNotesAndPlaysThem)
{
    const Bytes straight = mw::synthetic_file(3000, 2, 5);
    const Bytes jittered = mw::synthetic_file(3000, 2, 5, true);
    // Jitter must be as repeatable as the rest: the same seed gives the same bytes.
    EXPECT_EQ(jittered, mw::synthetic_file(3000, 2, 5, true));
    const FileStats f = decode_file(jittered);
    const FileStats g = decode_file(straight);
    ASSERT_EQ(f.tracks.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        // Index 0 is the track without notes. Playing may move events but must not add or lose a
        // note or a controller.
        EXPECT_EQ(f.tracks[i].sounding_note_ons, g.tracks[i].sounding_note_ons);
        EXPECT_EQ(f.tracks[i].controls, g.tracks[i].controls);
    }
    // Straight, every onset is on the 16th grid; played, most are off it.
    std::size_t pos = 14;
    for (const Bytes* b : {&straight, &jittered}) {
        std::size_t at = pos;
        // Steps over the first chunk by its own length plus its eight header bytes. decode_file
        // has accepted both files above, so the offsets are good.
        at += 8 + be32(*b, at + 4); // the tempo track
        const std::uint32_t length = be32(*b, at + 4);
        const Bytes body(b->begin() + static_cast<std::ptrdiff_t>(at + 8),
                         b->begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        std::size_t off_grid = 0;
        const PlayedTrack t = read_played(body);
        // 120 ticks are a 16th at 480 to the quarter note; the comparison adds 1 for each onset
        // off that grid.
        for (const PlayedNote& n : t.notes) off_grid += n.on % 120 != 0;
        if (b == &straight)
            EXPECT_EQ(off_grid, 0u);
        else
            EXPECT_GT(off_grid, t.notes.size() / 2);
    }
}

} // namespace
