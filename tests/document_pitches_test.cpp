// The documents state no pitch they do not mean: a run whose strings leave
// what its document holds ends before writing a byte, naming the string and
// the options; a score writes MIDI's lowest notes in their own octave; and a
// number of 128 or more where the file holds a note is no pitch in a
// document or the track list, while the text tab keeps showing it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/run_cli.h"
#include "tabcheck/json_value.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;
using tabcheck::JsonValue;
using testing::CliResult;

// The one-note file: a B0 (MIDI 23), a quarter note long.
const Bytes one_b0 = midiwriter::from_hex("4d546864000000060000000100604d54726b0000000c00901740608017000000ff2f00");

CliResult run(const Bytes& midi, std::vector<std::string> options)
{
    options.push_back("song.mid");
    return testing::run_on_bytes(options, midi);
}

Bytes notes_file(const std::vector<int>& notes)
{
    Track track;
    for (const int note : notes) track.note_on(0, 1, note).note_off(96, 1, note);
    File file;
    file.format = 0;
    file.tracks = {track.end_of_track()};
    return file.bytes();
}

TEST(DocumentPitches, StringsPastTheDocumentEndTheRunBeforeAByte)
{
    struct Case {
        std::vector<std::string> options;
        Bytes midi;
        std::string error;
    };
    const std::string json = "; a JSON document holds notes 0 to 127.";
    const std::string score = "; a MusicXML score holds notes 12 to 127.";
    const Bytes no_notes = notes_file({});
    const Case cases[] = {
        {{"--tuning=bass5", "--octave=3", "--format=json"},
         one_b0,
         "Track 1's string 5 would be note -1 after --tuning=bass5 --octave=3" + json},
        {{"--tuning=9,30,40,50", "--format=musicxml"},
         one_b0,
         "Track 1's string 4 would be note 9 after --tuning=9,30,40,50" + score},
        // The score states the tuning without the capo.
        {{"--capo=3", "-t", "40", "-g", "2", "--format=musicxml"},
         one_b0,
         "Track 1's string 6 would be note 10 after --capo=3 -t 40 -g 2" + score},
        {{"-t", "-40", "-t", "-40", "--format=json"},
         one_b0,
         "Track 1's string 1 would be note 156 after -t -40 -t -40" + json},
        // Sounding open with the capo on it.
        {{"--tuning=40,50,60,120", "--capo=8", "--format=json"},
         one_b0,
         "Track 1's string 1 would be note 128 after --tuning=40,50,60,120 --capo=8" + json},
        {{"--octave=-3", "-t", "-16", "--format=musicxml"},
         one_b0,
         "Track 1's string 1 would be note 128 after --octave=-3 -t -16" + score},
        // -f lifts a note below the strings to 11 above the lowest.
        {{"-f", "--tuning=117,118,119,120", "--format=json"},
         one_b0,
         "Track 1's string 4 would fold notes up to note 128 after --tuning=117,118,119,120 -f" + json},
        // A score without a printed track still has a staff of the run's strings.
        {{"--tuning=11,30,40,50", "--format=musicxml"},
         no_notes,
         "String 4 would be note 11 after --tuning=11,30,40,50" + score},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const CliResult result = run(c.midi, c.options);
        EXPECT_EQ(result.out, "ERROR: " + c.error + "\n");
        EXPECT_EQ(result.status, 255);
    }
}

TEST(DocumentPitches, StringsAtTheEdgesAreWritten)
{
    const Bytes midi = notes_file({23, 60});
    const std::vector<std::vector<std::string>> in_range = {
        {"--tuning=9,30,40,50", "--format=json"},      // MIDI holds note 9
        {"--tuning=12,30,40,50", "--format=musicxml"}, // MusicXML's C0
        {"--tuning=40,50,60,127", "--format=json"},
        {"--tuning=40,50,60,119", "--capo=8", "--format=musicxml"},
        {"-f", "--tuning=116,117,118,119", "--format=json"},
        {"--tuning=bass5", "--octave=1", "--format=musicxml"}, // its low B at B0, 23
        // No printed track: a JSON document states no strings.
        {"--tuning=0,30,40,50", "--tracks=2", "--format=json"},
    };
    for (const auto& options : in_range) {
        SCOPED_TRACE(::testing::PrintToString(options));
        const CliResult result = run(midi, options);
        EXPECT_EQ(result.status, 0) << result.out;
    }
    // The text tab takes any strings, as it always has.
    for (const auto& options : {std::vector<std::string>{"--tuning=bass5", "--octave=3"},
                                std::vector<std::string>{"--tuning=9,30,40,50"}}) {
        const CliResult result = run(midi, options);
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_NE(result.out.find("Track 1:"), std::string::npos);
    }
}

TEST(DocumentPitches, TheScoreWritesMidisLowestNotesInTheirOwnOctave)
{
    // MusicXML's octave 0 starts at MIDI 12: the string C0 (12), the note B0
    // (23) at its 11th fret, the same octave.
    const CliResult result = run(one_b0, {"--tuning=12,30,40,50", "--format=musicxml"});
    ASSERT_EQ(result.status, 0) << result.out;
    const std::string& xml = result.out;
    EXPECT_NE(xml.find("<tuning-step>C</tuning-step>\n            <tuning-octave>0</tuning-octave>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<step>B</step>\n          <octave>0</octave>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<string>4</string>\n            <fret>11</fret>"), std::string::npos) << xml;
    const JsonValue json = tabcheck::parse_json(run(one_b0, {"--tuning=12,30,40,50", "--format=json"}).out);
    const JsonValue& note = json["tracks"].array()[0]["notes"].array()[0];
    EXPECT_EQ(note["sounding"].number(), 23);
    EXPECT_EQ(note["fret"].number(), 11);
}

// A byte of 146 where a note's number belongs, after a C5 of the same onset.
Bytes with_byte_146()
{
    Track track;
    track.note_on(0, 1, 60).raw({0x00, 0x90, 0x92, 0x40}).note_off(96, 1, 60).raw({0x00, 0x80, 0x92, 0x00});
    File file;
    file.format = 0;
    file.tracks = {track.end_of_track()};
    return file.bytes();
}

TEST(DocumentPitches, ANumberAbove127IsNoPitch)
{
    const Bytes midi = with_byte_146();
    // Out of reach on the standard strings; with -f folded down to the tab's 86, fret 10 of the high E.
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"-f"}}) {
        SCOPED_TRACE(::testing::PrintToString(options));
        std::vector<std::string> json_options = options;
        json_options.push_back("--format=json");
        const CliResult result = run(midi, json_options);
        ASSERT_EQ(result.status, 0) << result.out;
        const JsonValue json = tabcheck::parse_json(result.out);
        const auto& notes = json["tracks"].array()[0]["notes"].array();
        ASSERT_EQ(notes.size(), 2U);
        EXPECT_EQ(notes[0]["pitch"].number(), 60);
        EXPECT_TRUE(notes[1]["pitch"].is_null());
        EXPECT_TRUE(notes[1]["string"].is_null());
        EXPECT_TRUE(notes[1]["sounding"].is_null());
        EXPECT_EQ(notes[1]["reason"].text(), "not a MIDI note");
        std::vector<std::string> score_options = options;
        score_options.push_back("--format=musicxml");
        const CliResult score = run(midi, score_options);
        ASSERT_EQ(score.status, 0) << score.out;
        EXPECT_EQ(score.out.find("<fret>10</fret>"), std::string::npos);
    }
    // The text tab keeps its fret for it.
    const CliResult tab = run(midi, {"-f"});
    EXPECT_NE(tab.out.find("Track 1:\n|---10--|\n"), std::string::npos) << tab.out;
}

TEST(DocumentPitches, TheTrackListCountsNumbersAbove127Apart)
{
    const Bytes midi = with_byte_146();
    const CliResult text = run(midi, {"--list-tracks"});
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("\n1      2 (1 not MIDI)  1         C5 (60)  C5 (60)  "), std::string::npos) << text.out;
    const JsonValue json = tabcheck::parse_json(run(midi, {"--list-tracks", "--format=json"}).out);
    const JsonValue& track = json["tracks"].array()[0];
    EXPECT_EQ(track["notes"].number(), 2);
    EXPECT_EQ(track["not_midi_notes"].number(), 1);
    EXPECT_EQ(track["highest"]["pitch"].number(), 60);
    // Only numbers above 127: no lowest or highest note.
    Track only;
    only.raw({0x00, 0x90, 0x92, 0x40}).raw({0x60, 0x80, 0x92, 0x00});
    File file;
    file.format = 0;
    file.tracks = {only.end_of_track()};
    const JsonValue none = tabcheck::parse_json(run(file.bytes(), {"--list-tracks", "--format=json"}).out);
    EXPECT_TRUE(none["tracks"].array()[0]["highest"].is_null());
    EXPECT_TRUE(none["tracks"].array()[0]["lowest"].is_null());
    // A file without them lists no such count.
    const std::string plain = run(notes_file({60}), {"--list-tracks", "--format=json"}).out;
    EXPECT_EQ(plain.find("not_midi"), std::string::npos);
}

} // namespace
} // namespace fretscribe
