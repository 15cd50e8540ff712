// --auto on writer-made parts whose right tab a player knows: a piano's two
// hands in one octave, a bass line with a few notes below its strings kept
// at +1, a drop-D riff on drop D, a five-string line on five strings, drums
// left out, and every option given beside --auto taking over its one
// choice. Also --tracks by kind, the documents' tunings, the octave rule
// and the instrument of a track on their own, and the hint after a classic
// run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fingering/octave.h"
#include "midiwriter/midi_writer.h"
#include "music/instrument.h"
#include "support/run_cli.h"
#include "tabcheck/json_value.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::Track;
using testing::run_on_bytes;

// A track of quarter notes, one after another, under a name and a program
// change (none when `program` is negative).
Track part(const std::string& name, int channel, int program, const std::vector<int>& notes)
{
    Track track;
    track.name(0, name);
    if (program >= 0) track.program(0, channel, program);
    for (const int note : notes) track.note_on(0, channel, note).note_off(96, channel, note);
    return track.end_of_track();
}

Bytes song(const std::vector<Track>& tracks)
{
    midiwriter::File file;
    file.tracks = tracks;
    return file.bytes();
}

std::string run(const Bytes& midi, std::vector<std::string> options)
{
    options.push_back("song.mid");
    const testing::CliResult result = run_on_bytes(options, midi);
    EXPECT_EQ(result.status, 0) << result.out;
    return result.out;
}

// The heading lines of track `number` from its "Track N:" line to its first
// block, and the "Notes not shown:" line after its blocks, if any.
std::vector<std::string> heading_of(const std::string& tab, int number)
{
    std::vector<std::string> lines;
    const std::string title = "Track " + std::to_string(number) + ":\n";
    std::size_t at = tab.find(title);
    if (at == std::string::npos) return lines;
    for (at += title.size(); at < tab.size() && tab[at] != '|';) {
        const std::size_t end = tab.find('\n', at);
        lines.push_back(tab.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::vector<int> repeated(std::vector<int> phrase, int times)
{
    std::vector<int> notes;
    for (int i = 0; i < times; ++i) notes.insert(notes.end(), phrase.begin(), phrase.end());
    return notes;
}

constexpr int acoustic_piano = 0;
constexpr int distortion_guitar = 30;
constexpr int steel_guitar = 25;
constexpr int finger_bass = 33;
constexpr int five_string_bass = 34;

TEST(AutoChoices, PartsAPlayerKnows)
{
    struct Case {
        std::string what;
        Bytes midi;
        int track;
        std::vector<std::string> heading;
        std::string notes_not_shown; // "" when every note shows
    };
    // A bass walking in E, three of its 200 notes below a five-string's low B.
    std::vector<int> walking = repeated({28, 31, 33, 35, 36, 38, 40, 43, 45, 47}, 20);
    walking[50] = walking[120] = walking[190] = 21;
    // One note below a five-string's low B among many above it.
    std::vector<int> low_line = repeated({24, 28, 31, 33}, 25);
    low_line[17] = 21;
    const std::vector<Case> cases{
        {"a bass line mostly above the low B takes five strings for it",
         song({part("Low", 1, finger_bass, low_line)}),
         1,
         {"Name: Low.", "Octave: +1.", "Tuning: bass5 (B E A D G)."},
         "Notes not shown: 1 of 100."},
        {"a bass line with a few notes below its strings stays where basses sound",
         song({part("Bass", 1, finger_bass, walking)}),
         1,
         {"Name: Bass.", "Octave: +1.", "Tuning: bass (E A D G)."},
         "Notes not shown: 3 of 200."},
        {"a drop-D riff on drop D",
         song({part("Riff", 1, distortion_guitar, repeated({38, 38, 45, 50, 38, 41, 43}, 8))}),
         1,
         {"Name: Riff.", "Octave: +1.", "Tuning: drop-d (D A D G B E)."},
         ""},
        {"a line down to the low B on a five-string bass",
         song({part("Five", 1, five_string_bass, repeated({23, 26, 28, 30, 35, 40}, 6))}),
         1,
         {"Name: Five.", "Octave: +1.", "Tuning: bass5 (B E A D G)."},
         ""},
        {"a guitar part down to a low B on seven strings",
         song({part("Low", 1, distortion_guitar, repeated({35, 40, 47, 52, 35, 38}, 6))}),
         1,
         {"Name: Low.", "Octave: +1.", "Tuning: seven-string (B E A D G B E)."},
         ""},
        {"a guitar that stays above the low E on standard strings",
         song({part("Strum", 1, steel_guitar, repeated({40, 47, 52, 56, 59, 64}, 6))}),
         1,
         {"Name: Strum.", "Octave: +1.", "Tuning: standard (E A D G B E)."},
         ""},
        {"a part named bass without a program change",
         song({part("Electric Bass", 1, -1, repeated({28, 35, 40, 43}, 5))}),
         1,
         {"Name: Electric Bass.", "Octave: +1.", "Tuning: bass (E A D G)."},
         ""},
        {"an unnamed part that lies wholly low is a bass",
         song({part("", 1, -1, repeated({26, 33, 38, 45}, 5))}),
         1,
         {"Octave: +1.", "Tuning: bass5 (B E A D G)."},
         ""},
        {"a part nothing tells the instrument of, down to a low B, on seven strings",
         song({part("Part 1", 1, -1, repeated({35, 40, 47, 55, 64, 35}, 6))}),
         1,
         {"Name: Part 1.", "Octave: +1.", "Tuning: seven-string (B E A D G B E)."},
         ""},
        {"a flute down to a low D stays on the standard strings",
         song({part("Flute", 1, 73, repeated({38, 62, 74}, 6))}),
         1,
         {"Name: Flute.", "Octave: +1.", "Tuning: standard (E A D G B E)."},
         "Notes not shown: 6 of 18."},
        {"a flute is tabbed for a standard guitar",
         song({part("Flute", 1, 73, repeated({72, 76, 79, 84}, 5))}),
         1,
         {"Name: Flute.", "Octave: +1.", "Tuning: standard (E A D G B E)."},
         ""},
    };
    for (const Case& c : cases) {
        const std::string tab = run(c.midi, {"--auto"});
        EXPECT_EQ(heading_of(tab, c.track), c.heading) << c.what << "\n" << tab;
        if (c.notes_not_shown.empty()) {
            EXPECT_EQ(tab.find("Notes not shown"), std::string::npos) << c.what << "\n" << tab;
        } else {
            EXPECT_NE(tab.find(c.notes_not_shown + "\n"), std::string::npos) << c.what << "\n" << tab;
        }
    }
}

// The right hand fits an octave up as the file has it, the left hand only
// two: alone they part, as one piano they move together.
TEST(AutoChoices, OneInstrumentTakesOneOctave)
{
    const std::vector<int> right = repeated({60, 64, 67, 72}, 5);
    const std::vector<int> left = repeated({30, 33, 37, 38}, 5);
    const Bytes piano =
        song({part("Right hand", 1, acoustic_piano, right), part("Left hand", 2, acoustic_piano, left)});
    for (const std::string option : {"--auto", "--octave=auto"}) {
        const std::string tab = run(piano, {option});
        EXPECT_EQ(heading_of(tab, 1)[1], "Octave: +2.") << option << "\n" << tab;
        EXPECT_EQ(heading_of(tab, 2)[1], "Octave: +2.") << option << "\n" << tab;
    }
    // On two instruments each takes its own.
    const Bytes two = song({part("Right hand", 1, acoustic_piano, right), part("Left hand", 2, 1, left)});
    const std::string tab = run(two, {"--auto"});
    EXPECT_EQ(heading_of(tab, 1)[1], "Octave: +1.") << tab;
    EXPECT_EQ(heading_of(tab, 2)[1], "Octave: +2.") << tab;
}

// A band: drums first, a guitar, a bass.
Bytes band()
{
    return song({part("Drums", 10, 0, repeated({36, 42, 38, 42}, 4)),
                 part("Guitar", 1, distortion_guitar, repeated({40, 47, 52, 55, 38}, 4)),
                 part("Bass", 2, finger_bass, repeated({28, 31, 33, 35}, 4))});
}

// Without the tunings' lines, --auto prints what the options it stands for
// print, and any of them given beside it, before or after, wins.
TEST(AutoChoices, AnOptionBesideItTakesOverItsChoice)
{
    const Bytes midi = song({part("Guitar", 1, distortion_guitar, repeated({40, 47, 52, 55, 59, 64}, 4)),
                             part("Drums", 10, 0, repeated({36, 42}, 4)),
                             part("Strum", 3, steel_guitar, {52, 56, 59, 64, 52, 55, 59, 62})});
    const std::vector<std::string> implied{"--no-drums", "--fingering=playable", "--chord-window=auto",
                                           "--octave=auto"};
    struct Case {
        std::vector<std::string> beside;
        std::vector<std::string> plain; // what the run is without --auto
    };
    const std::vector<Case> cases{
        {{}, implied},
        {{"--fingering=nearest"}, {"--no-drums", "--fingering=nearest", "--chord-window=auto", "--octave=auto"}},
        {{"--octave=0"}, {"--no-drums", "--fingering=playable", "--chord-window=auto", "--octave=0"}},
        {{"--chord-window=0"}, {"--no-drums", "--fingering=playable", "--chord-window=0", "--octave=auto"}},
        {{"--tracks=3"},
         {"--no-drums", "--fingering=playable", "--chord-window=auto", "--octave=auto", "--tracks=3"}},
        {{"-l", "-h", "-c", "14"},
         {"--no-drums", "--fingering=playable", "--chord-window=auto", "--octave=auto", "-l", "-h", "-c", "14"}},
    };
    const auto without_tunings = [](std::string tab) {
        for (std::size_t at; (at = tab.find("Tuning: ")) != std::string::npos;)
            tab.erase(at, tab.find('\n', at) + 1 - at);
        return tab;
    };
    for (const Case& c : cases) {
        std::vector<std::string> after{"--auto"};
        after.insert(after.end(), c.beside.begin(), c.beside.end());
        std::vector<std::string> before = c.beside;
        before.push_back("--auto");
        const std::string expected = run(midi, c.plain);
        EXPECT_EQ(without_tunings(run(midi, after)), expected) << c.beside.size();
        EXPECT_EQ(without_tunings(run(midi, before)), expected) << c.beside.size();
    }
    // A tuning given is every track's, and the heading still names it.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--auto", "--tuning=drop-d"}, {"-g", "1", "--auto"}}) {
        const std::string tab = run(band(), options);
        EXPECT_EQ(heading_of(tab, 2)[2], "Tuning: drop-d (D A D G B E).") << tab;
        EXPECT_EQ(heading_of(tab, 3)[2], "Tuning: drop-d (D A D G B E).") << tab;
    }
}

TEST(AutoChoices, DrumsAreLeftOut)
{
    const std::string tab = run(band(), {"--auto"});
    EXPECT_EQ(tab.find("Track 1:"), std::string::npos) << tab;
    EXPECT_NE(tab.find("Track 2:"), std::string::npos) << tab;
    EXPECT_NE(tab.find("Track 3:"), std::string::npos) << tab;
}

TEST(AutoChoices, TracksByKind)
{
    struct Case {
        std::string list;
        std::vector<int> printed;
    };
    const std::vector<Case> cases{
        {"guitar", {2}}, {"bass", {3}}, {"guitar,bass", {2, 3}}, {"bass,1", {1, 3}}, {"1-2", {1, 2}}};
    for (const Case& c : cases) {
        const std::string tab = run(band(), {"--tracks=" + c.list});
        std::vector<int> printed;
        for (int track = 1; track <= 3; ++track) {
            if (tab.find("Track " + std::to_string(track) + ":") != std::string::npos) printed.push_back(track);
        }
        EXPECT_EQ(printed, c.printed) << c.list;
    }
    // A kind the file lacks prints no track.
    const Bytes guitar_only = song({part("Guitar", 1, steel_guitar, {52, 55, 59})});
    EXPECT_EQ(run(guitar_only, {"--tracks=bass"}).find("Track 1:"), std::string::npos);
}

// The documents give each part the strings it was placed on.
TEST(AutoChoices, DocumentsRecordEachTracksTuningAndOctave)
{
    const tabcheck::JsonValue document = tabcheck::parse_json(run(band(), {"--auto", "--format=json"}));
    const auto& tracks = document["tracks"].array();
    ASSERT_EQ(tracks.size(), 2U);
    std::vector<double> guitar;
    std::vector<double> bass;
    for (const auto& string : tracks[0]["tuning"].array()) guitar.push_back(string.number());
    for (const auto& string : tracks[1]["tuning"].array()) bass.push_back(string.number());
    // The guitar reaches down to D: drop D, as it sounds an octave below the named strings.
    EXPECT_EQ(guitar, (std::vector<double>{38, 45, 50, 55, 59, 64}));
    EXPECT_EQ(bass, (std::vector<double>{28, 33, 38, 43}));
    EXPECT_EQ(tracks[0]["octave"].number(), 1);
    EXPECT_EQ(tracks[1]["octave"].number(), 1);
}

TEST(OctaveRule, PlusOneUnlessAnotherClearlyShowsMore)
{
    struct Case {
        ShownByOctave shown; // octaves -3 to 3
        std::uint64_t notes;
        std::int16_t octave;
    };
    const std::vector<Case> cases{
        {{0, 0, 0, 100, 100, 100, 0}, 100, 1}, // a tie goes to +1
        {{0, 0, 0, 90, 97, 99, 0}, 100, 1},    // 2 more of 100: not clearly more
        {{0, 0, 0, 90, 97, 100, 0}, 100, 2},   // 3 more: clearly
        {{0, 0, 0, 100, 97, 100, 0}, 100, 2},  // of those that tie, the higher nearest +1
        {{0, 0, 0, 100, 97, 0, 0}, 100, 0},    // the lower one only when it shows more
        {{60, 0, 0, 0, 0, 0, 0}, 100, -3},     // as far as it takes
        {{0, 0, 0, 0, 0, 0, 0}, 0, 1},         // nothing to show
        {{0, 0, 0, 0, 980, 1000, 0}, 1000, 1}, // 2 % exactly is not more than 2 %
        {{0, 0, 0, 0, 979, 1000, 0}, 1000, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(automatic_octave(c.shown, c.notes), c.octave) << c.shown[4];
}

TEST(Instrument, FromProgramNameOrRegister)
{
    struct Case {
        int program; // -1 for none
        int program_channel;
        std::string name;
        std::vector<int> notes; // on channel 1
        Instrument instrument;
    };
    const std::vector<Case> cases{
        {24, 1, "", {60}, Instrument::acoustic_guitar},
        {25, 1, "", {60}, Instrument::acoustic_guitar},
        {26, 1, "", {60}, Instrument::electric_guitar},
        {31, 1, "", {60}, Instrument::electric_guitar},
        {32, 1, "", {60}, Instrument::bass},
        {39, 1, "", {60}, Instrument::bass},
        {40, 1, "Bass", {30}, Instrument::other}, // the program decides
        {0, 10, "", {60}, Instrument::drums},
        {-1, 0, "Fretless BASS", {60}, Instrument::bass},
        {-1, 0, "Bassoon", {45, 60}, Instrument::unknown},
        {-1, 0, "Lead Gtr", {60}, Instrument::electric_guitar},
        {-1, 0, "Acoustic guitar", {60}, Instrument::acoustic_guitar},
        {-1, 0, "", {30, 50}, Instrument::bass},
        {-1, 0, "", {30, 60}, Instrument::unknown}, // reaches middle C
        {-1, 0, "", {45, 55}, Instrument::unknown}, // never below a guitar's low E
    };
    for (const Case& c : cases) {
        track_node track;
        track.program = static_cast<std::int16_t>(c.program);
        track.program_channel = static_cast<std::int16_t>(c.program_channel);
        track.track_name = c.name;
        for (const int note : c.notes) track.atoms.push_back(0, static_cast<std::uint8_t>(note), 1);
        EXPECT_EQ(instrument_of(track), c.instrument) << c.program << " " << c.name;
    }
}

// The hint goes to standard error after a classic run, and the output and
// status stay as they were; a run with any long option, or few notes
// below the strings, gets none.
TEST(AutoHint, AfterAClassicRunThatLeavesNotesBelowTheStrings)
{
    const testing::TempDir dir;
    const std::string file =
        dir.write("low.mid", song({part("Bass", 1, finger_bass, repeated({28, 31, 33, 40, 45, 52}, 10))}));
    const std::string file_few =
        dir.write("few.mid", song({part("Guitar", 1, steel_guitar, repeated({52, 55, 59, 64}, 5))}));
    struct Case {
        std::vector<std::string> args;
        std::string hint;
    };
    const std::string exe = FRETSCRIBE_EXE;
    const std::vector<Case> cases{
        {{file},
         "fretscribe: 50 of 60 notes lie below the strings; --auto tabs each track in its instrument's octave.\n"},
        {{"-l", file},
         "fretscribe: 50 of 60 notes lie below the strings; --auto tabs each track in its instrument's "
         "octave.\n"},
        {{"--fingering=nearest", file}, ""},
        {{"-f", file}, ""},
        {{"-p", file}, ""},
        {{file_few}, ""},
    };
    for (const Case& c : cases) {
        std::string command = exe;
        for (const std::string& arg : c.args) command += " '" + arg + "'";
        const std::string err_file = dir.path("err");
        const testing::CliResult plain = testing::run_cli(c.args);
        EXPECT_EQ(plain.status, 0);
        ASSERT_EQ(std::system((command + " >/dev/null 2>'" + err_file + "'").c_str()), 0);
        EXPECT_EQ(testing::read_file(err_file), c.hint) << command;
    }
}

} // namespace
} // namespace fretscribe
