// The JSON document: it parses, every note in it sits on the string and
// fret the text shows (or is left out where the text leaves it out), its
// lengths follow the note offs, and options that write text of their own
// cannot go with it.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/run_cli.h"
#include "support/trace.h"
#include "tabcheck/gp5_check.h"
#include "tabcheck/json_value.h"
#include "tabcheck/score_check.h"
#include "tabcheck/tab_columns.h"
#include "tabcheck/xml_check.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::Track;
using tabcheck::JsonArray;
using tabcheck::JsonValue;
using testing::CliResult;

Bytes read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    return Bytes(bytes.begin(), bytes.end());
}

std::string source_file(const std::string& name) { return std::string(FRETSCRIBE_SOURCE_DIR) + "/../" + name; }

CliResult run(const Bytes& midi, std::vector<std::string> options)
{
    options.push_back("song.mid");
    return testing::run_on_bytes(options, midi);
}

JsonValue document(const Bytes& midi, std::vector<std::string> options)
{
    options.push_back("--format=json");
    const CliResult result = run(midi, options);
    EXPECT_EQ(result.status, 0) << result.out;
    return tabcheck::parse_json(result.out);
}

int integer(const JsonValue& value) { return static_cast<int>(value.number()); }

struct AgreementCase {
    std::string file;
    std::vector<std::string> options;
};

TEST(JsonDocument, ShowsEveryNoteWhereTheTextShowsIt)
{
    const std::vector<AgreementCase> cases = {
        {"examples/example.mid", {}},
        {"examples/chords.mid", {}},
        {"examples/chords.mid", {"--fingering=playable"}},
        {"tests/fixtures/random-chords.mid", {}},
        {"tests/fixtures/random-chords.mid", {"-f", "-t", "2"}},
        {"tests/fixtures/random-chords.mid", {"--fingering=playable", "-g", "1"}},
        {"tests/fixtures/random-chords.mid", {"--fingering=playable", "-f", "--no-drums", "--tracks=2-3"}},
        // A capo: the tuning is without it, the sounding pitch with it.
        {"examples/chords.mid", {"--capo=3"}},
        {"tests/fixtures/random-chords.mid", {"--fingering=playable", "--capo=5", "-t", "2", "--tuning=open-g"}},
        {"tests/fixtures/random-chords.mid", {"--string-channels=1", "-f"}},
        // Four to eight strings: a tuning entry and a line of the text each.
        {"tests/fixtures/random-chords.mid", {"--tuning=bass", "-f"}},
        {"tests/fixtures/random-chords.mid", {"--fingering=playable", "--tuning=B2,E3,A3,D4,G4", "-f"}},
        {"tests/fixtures/random-chords.mid", {"--fingering=playable", "--tuning=seven-string", "--capo=2"}},
        {"tests/fixtures/random-chords.mid", {"--tuning=eight-string", "--string-channels=2", "-f"}},
    };
    for (const AgreementCase& c : cases) {
        std::string options;
        for (const std::string& option : c.options) options += option + " ";
        SCOPED_TRACE(c.file + " " + options);
        const Bytes midi = read_file(source_file(c.file));
        ASSERT_FALSE(midi.empty());
        const CliResult text = run(midi, c.options);
        ASSERT_EQ(text.status, 0);
        const tabcheck::ShownTracks shown = tabcheck::shown_columns(text.out);
        const JsonValue json = document(midi, c.options);

        EXPECT_EQ(json["version"].number(), 2);
        EXPECT_EQ(json["tracks"].array().size(), shown.size());
        for (const JsonValue& track : json["tracks"].array()) {
            const int number = integer(track["number"]);
            SCOPED_TRACE(number);
            ASSERT_EQ(shown.count(number), 1U);
            const std::vector<tabcheck::Frets>& columns = shown.at(number);
            const JsonArray& tuning = track["tuning"].array();
            const auto strings = static_cast<int>(tuning.size());
            for (const tabcheck::Frets& column : columns) ASSERT_EQ(column.size(), tuning.size());
            const int capo = track.object().contains("capo") ? integer(track["capo"]) : 0;
            std::vector<tabcheck::Frets> from_json;
            for (const JsonValue& note : track["notes"].array()) {
                const auto column = static_cast<std::size_t>(integer(note["column"]));
                ASSERT_GE(column, 1U);
                ASSERT_LE(column, from_json.size() + 1);
                if (column > from_json.size()) from_json.push_back(tabcheck::Frets(tuning.size(), -1));
                if (note["string"].is_null()) {
                    EXPECT_TRUE(note["fret"].is_null());
                    EXPECT_FALSE(note["reason"].text().empty());
                    continue;
                }
                const int string = integer(note["string"]);
                const int fret = integer(note["fret"]);
                ASSERT_GE(string, 1);
                ASSERT_LE(string, strings);
                EXPECT_EQ(integer(note["sounding"]),
                          integer(tuning[static_cast<std::size_t>(strings - string)]) + capo + fret);
                from_json.back()[static_cast<std::size_t>(string - 1)] = fret;
            }
            EXPECT_EQ(from_json, columns);
        }
    }
}

TEST(JsonDocument, NotesLastUntilTheirNoteOffsOrTheTracksEnd)
{
    Track track;
    track.note_on(0, 1, 60).note_off(96, 1, 60);   // a note off
    track.note_on(0, 1, 62).note_on(48, 1, 62, 0); // a note on of velocity 0
    track.note_on(56, 1, 64).note_on(10, 1, 64);   // two of one note overlap:
    track.note_off(10, 1, 64).note_off(80, 1, 64); // the earlier ends first
    track.note_on(0, 10, 40).note_on(5, 1, 65);    // a drum note, then one never ended
    track.note_off(5, 10, 40).end_of_track(90);
    const Bytes midi = testing::single(track).bytes();

    struct Expected {
        int onset, duration, pitch;
    };
    const std::vector<Expected> all = {{0, 96, 60},   {96, 48, 62},  {200, 20, 64},
                                       {210, 90, 64}, {300, 10, 40}, {305, 95, 65}};
    const JsonValue json = document(midi, {});
    const JsonArray& notes = json["tracks"].array().at(0)["notes"].array();
    ASSERT_EQ(notes.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(integer(notes[i]["onset"]), all[i].onset) << i;
        EXPECT_EQ(integer(notes[i]["duration"]), all[i].duration) << i;
        EXPECT_EQ(integer(notes[i]["pitch"]), all[i].pitch) << i;
    }
    EXPECT_EQ(integer(json["tracks"].array().at(0)["end"]), 400);

    // Without the drums, their note off ends nothing, and the next note's time is kept.
    const JsonValue without_drums = document(midi, {"--no-drums"});
    const JsonArray& kept = without_drums["tracks"].array().at(0)["notes"].array();
    ASSERT_EQ(kept.size(), all.size() - 1);
    EXPECT_EQ(integer(kept.back()["onset"]), 305);
    EXPECT_EQ(integer(kept.back()["duration"]), 95);
}

TEST(JsonDocument, TimesGoPastThirtyTwoBits)
{
    Track track;
    for (int i = 0; i < 20; ++i) track.note_on(0x0FFFFFFF, 1, 60).note_off(10, 1, 60);
    const JsonValue json = document(testing::single(track.end_of_track(5)).bytes(), {});
    const JsonValue& first = json["tracks"].array().at(0);
    const double step = 0x0FFFFFFF + 10.0;
    EXPECT_EQ(first["end"].number(), 20 * step + 5);
    const JsonArray& notes = first["notes"].array();
    ASSERT_EQ(notes.size(), 20U);
    EXPECT_EQ(notes.back()["onset"].number(), 20 * step - 10);
    EXPECT_EQ(notes.back()["duration"].number(), 10);
}

// A tempo, meter and key change past 2^32 ticks keep their tick, as the
// notes do: wrapped, they would come before the notes around them.
TEST(JsonDocument, ChangesGoPastThirtyTwoBits)
{
    Track track;
    for (int i = 0; i < 17; ++i) track.note_on(0x0FFFFFFF, 1, 60).note_off(10, 1, 60);
    track.tempo(0, 250000).time_signature(0, 3, 2, 24, 8).key_signature(0, -2, 0);
    track.note_on(96, 1, 62).note_off(96, 1, 62);
    const JsonValue json = document(testing::single(track.end_of_track(5)).bytes(), {});
    const double change = 17 * (0x0FFFFFFF + 10.0);
    const JsonArray& tempos = json["tempos"].array();
    ASSERT_EQ(tempos.size(), 1U);
    EXPECT_EQ(tempos[0]["tick"].number(), change);
    const JsonArray& meters = json["meters"].array();
    ASSERT_EQ(meters.size(), 1U);
    EXPECT_EQ(meters[0]["tick"].number(), change);
    // The last note's quarter note at the new tempo lasts a quarter of a second.
    const JsonArray& notes = json["tracks"].array().at(0)["notes"].array();
    EXPECT_EQ(notes.back()["duration_seconds"].number(), 0.25);
}

// Four notes around a tempo change (120 to 240 a minute at tick 768) and a
// meter change (3/4, given in the middle of measure 2, from the bar line
// after it), at 96 ticks a quarter: each note's seconds, measure and beat
// worked out by hand in the table.
TEST(JsonDocument, NotesHaveTheirSecondsMeasuresBeatsAndVelocities)
{
    Track conductor;
    conductor.time_signature(700, 3, 2, 24, 8).tempo(68, 250000).end_of_track();
    Track guitar;
    guitar.note_on(0, 1, 60, 100).note_off(96, 1, 60); // measure 1 beat 1, 0.5 s
    guitar.note_on(48, 1, 62, 30).note_off(48, 1, 62); // 144: 0.75 s, beat 2.5, 48 ticks 0.25 s
    // 720: 3.75 s, the last eighth of measure 2 (of 4/4); 48 ticks at each tempo.
    guitar.note_on(528, 1, 64, 127).note_on(96, 1, 64, 0);
    // 1184: 4 s and 416 ticks of 0.25 s each 96, in measure 4 (3/4 from 768), a third into beat 2.
    guitar.note_on(368, 1, 65, 1).note_off(96, 1, 65).end_of_track();
    midiwriter::File file;
    file.tracks = {conductor, guitar};

    struct Expected {
        double onset_seconds, duration_seconds;
        int measure;
        double beat;
        int velocity;
    };
    const std::vector<Expected> expected = {{0.0, 0.5, 1, 1.0, 100},
                                            {0.75, 0.25, 1, 2.5, 30},
                                            {3.75, 0.375, 2, 4.5, 127},
                                            {5.083333, 0.25, 4, 2.333333, 1}};
    const JsonValue json = document(file.bytes(), {});
    const JsonArray& notes = json["tracks"].array().at(0)["notes"].array();
    ASSERT_EQ(notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i]["onset_seconds"].number(), expected[i].onset_seconds);
        EXPECT_EQ(notes[i]["duration_seconds"].number(), expected[i].duration_seconds);
        EXPECT_EQ(integer(notes[i]["measure"]), expected[i].measure);
        EXPECT_EQ(notes[i]["beat"].number(), expected[i].beat);
        EXPECT_EQ(integer(notes[i]["velocity"]), expected[i].velocity);
    }

    const JsonArray& tempos = json["tempos"].array();
    ASSERT_EQ(tempos.size(), 1U);
    EXPECT_EQ(integer(tempos[0]["tick"]), 768);
    EXPECT_EQ(integer(tempos[0]["microseconds_per_quarter"]), 250000);
    EXPECT_EQ(tempos[0]["seconds"].number(), 4.0);
    const JsonArray& meters = json["meters"].array();
    ASSERT_EQ(meters.size(), 1U);
    EXPECT_EQ(integer(meters[0]["tick"]), 700);
    EXPECT_EQ(integer(meters[0]["beats"]), 3);
    EXPECT_EQ(integer(meters[0]["beat_type"]), 4);
    EXPECT_EQ(integer(meters[0]["measure"]), 3);

    // Without ticks a quarter note there is no time to count: the same
    // notes, with nulls for their seconds and places.
    file.division = 0;
    const JsonValue timeless = document(file.bytes(), {});
    const JsonValue& first = timeless["tracks"].array().at(0)["notes"].array().at(0);
    EXPECT_TRUE(first["onset_seconds"].is_null());
    EXPECT_TRUE(first["beat"].is_null());
    EXPECT_EQ(integer(first["velocity"]), 100);
    EXPECT_TRUE(timeless["tempos"].array().empty());
}

TEST(JsonDocument, TextsComeOutEscapedAndWellFormed)
{
    const std::string hostile = std::string("\"q\" <a> & \\ \x01\x1f\x7f tab\t") + "\xff" + "\xc3\xa9" + "\xe2\x82";
    Track track;
    track.name(0, hostile).instrument(0, "\xed\xa0\x80 surrogate").note_on(0, 1, 60).end_of_track(96);
    const JsonValue json = document(testing::single(track).bytes(), {});
    const JsonValue& texts = json["tracks"].array().at(0)["texts"];
    // Bytes of no well-formed character (a surrogate's too) become U+FFFD.
    const std::string replacement = "\xef\xbf\xbd";
    const std::string name = texts["name"].text();
    EXPECT_NE(name.find("\"q\" <a> & \\"), std::string::npos) << name;
    EXPECT_NE(name.find(replacement + "\xc3\xa9"), std::string::npos) << name;
    EXPECT_EQ(texts["instrument"].text(), replacement + replacement + replacement + " surrogate");
}

// A part's key is the file's where it states one, else estimated from its
// pitches: the JSON says which, and the score writes it and spells by it.
TEST(Documents, TheKeyIsTheFilesOrEstimated)
{
    // F G A Bb C A F, the tonic longest.
    const auto f_major = [](Track& track) -> Track& {
        track.note_on(0, 1, 65).note_off(192, 1, 65);
        for (const int note : {67, 69, 70, 72, 69, 65}) track.note_on(0, 1, note).note_off(96, 1, note);
        return track.end_of_track(0);
    };
    Track estimated;
    Track stated;
    stated.key_signature(0, 2, 1); // B minor, against the notes
    struct Case {
        Bytes midi;
        int fifths;
        std::string mode;
        bool estimated;
    };
    for (const Case& c : {Case{testing::single(f_major(estimated)).bytes(), -1, "major", true},
                          Case{testing::single(f_major(stated)).bytes(), 2, "minor", false}}) {
        SCOPED_TRACE(c.fifths);
        const JsonValue json = document(c.midi, {});
        const JsonValue& key = json["tracks"].array().at(0)["key"];
        EXPECT_EQ(integer(key["fifths"]), c.fifths);
        EXPECT_EQ(key["mode"].text(), c.mode);
        EXPECT_EQ(std::get<bool>(key["estimated"].value), c.estimated);
        const CliResult score = run(c.midi, {"--format=musicxml"});
        EXPECT_NE(score.out.find("<fifths>" + std::to_string(c.fifths) + "</fifths>\n          <mode>" + c.mode),
                  std::string::npos);
        // B flat in F major, A sharp in B minor.
        EXPECT_NE(score.out.find(c.fifths < 0 ? "<step>B</step>\n          <alter>-1"
                                              : "<step>A</step>\n          <alter>1"),
                  std::string::npos);
    }
}

TEST(MusicXmlDocument, IsWellFormedWhateverTheTextsHold)
{
    Track track;
    track.name(0, std::string("<part> & \"name\" \x01\x7f") + "\xff\xfe" + "\xc3\xa9 \xef\xbf\xbe end")
        .note_on(0, 1, 60)
        .end_of_track(96);
    const CliResult result = run(testing::single(track).bytes(), {"--format=musicxml"});
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(tabcheck::xml_fault(result.out), "");
    EXPECT_NE(result.out.find("&lt;part&gt; &amp;"), std::string::npos);
}

// The checker the fuzzer trusts must find what breaks a document.
TEST(MusicXmlDocument, TheCheckerFindsBrokenDocuments)
{
    EXPECT_EQ(tabcheck::xml_fault("<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<a x=\"1\"><b/>t &amp; &#233;</a>\n"), "");
    for (const std::string broken :
         {"<a><b></a></b>", "<a>", "<a>x</a><b/>", "<a x=1/>", "<a x=\"<\"/>", "<a>&nbsp;</a>", "<a>&#1;</a>",
          "<a>\x01</a>", "<a>\xff</a>", "<a>\xed\xa0\x80</a>", "<a x=\"1\" x=\"2\"/>", "text"}) {
        EXPECT_NE(tabcheck::xml_fault(broken), "") << broken;
    }
}

TEST(JsonDocument, OptionsThatWriteTextCannotGoWithADocument)
{
    const Bytes midi = testing::single(Track().note_on(0, 1, 60).end_of_track(96)).bytes();
    for (const char* option : {"-d", "-a", "-p", "-w"}) {
        for (const char* format : {"--format=json", "--format=musicxml"}) {
            SCOPED_TRACE(std::string(option) + " " + format);
            const CliResult result = run(midi, {format, option});
            EXPECT_EQ(result.status, 255);
            const std::string line = std::string("ERROR: ") + option + " writes text, which " + format +
                                     " leaves out: use one or the other.\n";
            ASSERT_GE(result.out.size(), line.size());
            EXPECT_EQ(result.out.substr(result.out.size() - line.size()), line);
            EXPECT_EQ(result.out.find('{'), std::string::npos);
            EXPECT_EQ(result.out.find('<'), std::string::npos);
        }
    }
    // A later --format=text takes the document back.
    EXPECT_EQ(run(midi, {"--format=json", "-p", "--format=text"}).status, 0);
}

TEST(JsonDocument, AFileThatFailsWritesNoDocument)
{
    // An unknown meta event after the first note ends the run.
    const Bytes midi =
        testing::single(Track().note_on(0, 1, 60).raw({0x00, 0xFF, 0x60, 0x00}).end_of_track(96)).bytes();
    const CliResult result = run(midi, {"--format=json"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out.rfind("ERROR: ", 0), 0U) << result.out;
    EXPECT_EQ(result.out.find('{'), std::string::npos);

    // A score needs the length of a quarter note; the JSON document does not.
    const Bytes no_division = testing::single(Track().note_on(0, 1, 60).end_of_track(96), 0).bytes();
    const CliResult score = run(no_division, {"--format=musicxml"});
    EXPECT_EQ(score.status, 255);
    EXPECT_EQ(score.out, "ERROR: A division of 0 ticks gives a score no rhythm.\n");
    EXPECT_EQ(run(no_division, {"--format=json"}).status, 0);

    // Two notes a quarter of a billion ticks apart would make a score of millions of empty measures.
    const Bytes far_apart =
        testing::single(Track().note_on(0, 1, 60).note_on(0x0FFFFFFF, 1, 62).end_of_track(96)).bytes();
    const CliResult expanse = run(far_apart, {"--format=musicxml"});
    EXPECT_EQ(expanse.status, 255);
    EXPECT_EQ(expanse.out.rfind("ERROR: A score of these notes would need over ", 0), 0U) << expanse.out;
    EXPECT_EQ(run(far_apart, {"--format=json"}).status, 0);

    // A file that ends before all the tracks its header says, as the text's run does.
    midiwriter::File short_of_tracks = testing::single(Track().note_on(0, 1, 60).end_of_track(96));
    short_of_tracks.track_count = 2;
    Bytes cut = short_of_tracks.bytes();
    cut.pop_back();
    for (const char* format : {"--format=json", "--format=musicxml"}) {
        const CliResult lacking = run(cut, {format});
        EXPECT_EQ(lacking.status, 255);
        EXPECT_EQ(lacking.out, "ERROR: Invalid track.\n");
    }
}

// A file with no note to score, or none chosen, still gives a score that
// readers open: one part of rests.
TEST(MusicXmlDocument, AScoreWithoutATrackHasOnePartOfRests)
{
    const Bytes no_notes = testing::single(Track().end_of_track(0)).bytes();
    const Bytes one_note = testing::single(Track().note_on(0, 1, 60).end_of_track(96)).bytes();
    for (const auto& [midi, options] : std::vector<std::pair<Bytes, std::vector<std::string>>>{
             {no_notes, {}}, {one_note, {"--tracks=9"}}, {one_note, {"--tracks=2-3", "--fingering=playable"}}}) {
        std::vector<std::string> args = options;
        args.push_back("--format=musicxml");
        const CliResult result = run(midi, args);
        ASSERT_EQ(result.status, 0);
        EXPECT_EQ(tabcheck::xml_fault(result.out), "");
        EXPECT_EQ(tabcheck::score_fault(result.out), "");
        EXPECT_EQ(tabcheck::count_score(result.out).parts, 1U);
        EXPECT_NE(result.out.find("<part-name>No notes</part-name>"), std::string::npos);
        EXPECT_EQ(result.out.find("<pitch>"), std::string::npos);
        args.back() = "--format=json";
        EXPECT_TRUE(tabcheck::parse_json(run(midi, args).out)["tracks"].array().empty());
    }
}

// The checker the tests and the fuzzer hold scores to must find what breaks one.
TEST(MusicXmlDocument, TheScoreCheckerFindsMeasuresThatDoNotAddUp)
{
    const std::string head = "<score-partwise><part-list/><part id=\"P1\"><measure number=\"1\"><attributes>"
                             "<divisions>2</divisions><time><beats>3</beats><beat-type>8</beat-type></time>"
                             "</attributes>";
    const std::string three_eighths = "<note><rest/><duration>3</duration></note>";
    EXPECT_EQ(tabcheck::score_fault(head + three_eighths + "</measure></part></score-partwise>"), "");
    EXPECT_EQ(tabcheck::score_fault(head + three_eighths + "<note><chord/><duration>3</duration></note>" +
                                    "</measure></part></score-partwise>"),
              "");
    EXPECT_NE(tabcheck::score_fault(head + "<note><duration>2</duration></note></measure></part></score-partwise>"),
              "");
    EXPECT_NE(tabcheck::score_fault("<score-partwise><part-list/></score-partwise>"), "");
}

// A string sounds once a column: a pitch played again in its column is
// written once in the score, and the JSON document says which repeats it.
TEST(Documents, AUnisonSoundsOnce)
{
    const Bytes midi = testing::single(Track().chord(0, 1, {64, 67, 64}).note_on(0, 2, 64).end_of_track(96)).bytes();
    for (const char* fingering : {"--fingering=nearest", "--fingering=playable"}) {
        SCOPED_TRACE(fingering);
        // On either staff alone, and on each of both.
        for (const auto& [staves, expected] :
             {std::pair{"--staves=tab", 2U}, std::pair{"--staves=notation", 2U}, std::pair{"--staves=both", 4U}}) {
            SCOPED_TRACE(staves);
            const CliResult score = run(midi, {fingering, staves, "--format=musicxml"});
            ASSERT_EQ(score.status, 0);
            EXPECT_EQ(tabcheck::score_fault(score.out), "");
            std::size_t pitches = 0;
            for (std::size_t at = score.out.find("<pitch>"); at != std::string::npos;
                 at = score.out.find("<pitch>", at + 1))
                ++pitches;
            EXPECT_EQ(pitches, expected);
        }

        const JsonValue json = document(midi, {fingering});
        const JsonArray& notes = json["tracks"].array()[0]["notes"].array();
        ASSERT_EQ(notes.size(), 4U);
        EXPECT_EQ(integer(notes[0]["sounding"]), 64);
        EXPECT_EQ(integer(notes[1]["sounding"]), 67);
        for (const std::size_t repeat : {2U, 3U}) {
            EXPECT_TRUE(notes[repeat]["string"].is_null());
            EXPECT_EQ(notes[repeat]["reason"].text(), "unison");
        }
    }
}

// A document grows with the file's notes, measures and tempo marks, never
// with their product: a long note of many repeats, a wide chord tied
// through long measures, many tempo marks, many short chords.
TEST(Documents, SizeStaysWithinItsLinearBound)
{
    Track unisons;
    for (int i = 0; i < 200; ++i) unisons.note_on(0, 1, 64);
    unisons.note_off(1500000, 1, 64).end_of_track(0);
    Track long_measures;
    long_measures.time_signature(0, 255, 6, 24, 8).chord(0, 1, {52, 57, 62, 67, 71, 76}).note_off(800000, 1, 52);
    long_measures.end_of_track(0);
    Track tempos;
    tempos.note_on(0, 1, 60);
    for (std::uint32_t i = 0; i < 5000; ++i) tempos.tempo(7, 400000 + i);
    tempos.end_of_track(0);
    Track chords;
    for (int i = 0; i < 2000; ++i) chords.chord(static_cast<std::uint32_t>(i % 13), 1, {52, 57, 62, 67, 71, 76});
    chords.end_of_track(96);
    const std::vector<std::pair<Bytes, std::uint64_t>> files{{testing::single(unisons).bytes(), 201},
                                                             {testing::single(long_measures).bytes(), 7},
                                                             {testing::single(tempos).bytes(), 1},
                                                             {testing::single(chords).bytes(), 12000}};
    for (const auto& [midi, notes] : files) {
        SCOPED_TRACE(notes);
        for (const char* fingering : {"--fingering=nearest", "--fingering=playable"}) {
            const CliResult score = run(midi, {fingering, "--format=musicxml"});
            ASSERT_EQ(score.status, 0) << score.out.substr(0, 200);
            EXPECT_EQ(tabcheck::score_fault(score.out), "");
            const tabcheck::ScoreCounts counts = tabcheck::count_score(score.out);
            EXPECT_LE(score.out.size(), tabcheck::document_size_bound(midi.size(), notes, counts));
            const CliResult json = run(midi, {fingering, "--format=json"});
            EXPECT_LE(json.out.size(), tabcheck::document_size_bound(midi.size(), notes, {}));
            // The Guitar Pro file holds the same score's measures and tempo marks.
            const CliResult file = run(midi, {fingering, "--format=gp5"});
            EXPECT_EQ(tabcheck::check_gp5(file.out).fault, "");
            EXPECT_LE(file.out.size(), tabcheck::document_size_bound(midi.size(), notes, counts));
        }
    }
}

} // namespace
} // namespace fretscribe
