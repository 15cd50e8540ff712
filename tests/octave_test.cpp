// --octave: its values and errors, what a fixed octave does to the tab, the
// report and the documents (what -t with twelve frets an octave does, plus
// the heading line), and how auto chooses each track's octave.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;
using testing::CliResult;
using testing::run_in_process;
using testing::run_on_bytes;

// One named track of the notes, a quarter note apart.
Track track_of(const std::string& name, const std::vector<int>& notes)
{
    Track track;
    track.name(0, name);
    for (std::size_t i = 0; i < notes.size(); ++i) track.note_on(i == 0 ? 0 : 96, 1, notes[i]);
    track.end_of_track();
    return track;
}

Bytes song(const std::vector<std::vector<int>>& tracks)
{
    File file;
    for (std::size_t i = 0; i < tracks.size(); ++i)
        file.tracks.push_back(track_of("T" + std::to_string(i + 1), tracks[i]));
    return file.bytes();
}

// Fits from +2 down to 0 and a real guitar's low notes, so auto gives +1.
const std::vector<int> low_guitar{40, 45, 52, 60, 64};
// Only the strings as they are hold 90 and 95 and the most of the rest: 0.
const std::vector<int> high_part{60, 64, 76, 90, 95};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The output with "Octave: <octave>." under the heading of each track
// named, in the order the tracks print.
std::string with_octave_lines(std::string out, const std::vector<std::pair<std::string, std::string>>& octaves)
{
    for (const auto& [name, octave] : octaves) {
        const std::string line = "Name: " + name + ".\n";
        const std::size_t at = out.find(line);
        if (at == std::string::npos) return "no heading of " + name;
        out.insert(at + line.size(), "Octave: " + octave + ".\n");
    }
    return out;
}

TEST(Octave, ValuesAndErrors)
{
    const Bytes bytes = song({{60}});
    const std::vector<std::pair<std::string, std::string>> good = {
        {"1", "+1"}, {"+1", "+1"}, {"0", "0"}, {"-0", "0"}, {"+0", "0"}, {"-2", "-2"}, {"3", "+3"}, {"-3", "-3"},
    };
    const CliResult plain = run_on_bytes({"song.mid"}, bytes);
    for (const auto& [value, shown] : good) {
        SCOPED_TRACE(value);
        const std::vector<std::string> forms[] = {{"--octave=" + value}, {"--octave", value}};
        for (const auto& form : forms) {
            const CliResult result = run_on_bytes(with(form, {"-t", "-12", "song.mid"}), bytes);
            EXPECT_NE(result.out.find("Name: T1.\nOctave: " + shown + ".\n|"), std::string::npos) << result.out;
            EXPECT_EQ(result.status, 0);
        }
    }
    for (const std::string value : {"4", "-4", "+4", "10", "99999999999", "x", "", "1.5", "+", "-", "++1", "+-1",
                                    " 1", "1 ", "Auto", "auto ", "auto=1", "0x1"}) {
        SCOPED_TRACE("'" + value + "'");
        const CliResult result = run_on_bytes({"--octave=" + value, "song.mid"}, bytes);
        EXPECT_EQ(result.out, "ERROR: Bad value '" + value +
                                  "' for --octave: the octave is auto or a whole number from -3 to 3.\n");
        EXPECT_EQ(result.status, 255);
    }
    // A later value replaces an earlier one, a bad one included.
    EXPECT_EQ(run_on_bytes({"--octave=9", "--octave=1", "song.mid"}, bytes).status, 255);
    const CliResult replaced = run_on_bytes({"--octave=auto", "--octave=-1", "song.mid"}, bytes);
    EXPECT_NE(replaced.out.find("Octave: -1.\n"), std::string::npos);
    EXPECT_EQ(plain.out.find("Octave:"), std::string::npos);
}

// A fixed octave places the notes as -t does with twelve frets an octave,
// with every fingering and the options that act on the strings.
TEST(Octave, FixedOctaveIsTwelveFretsOfTranspose)
{
    const Bytes bytes = song({low_guitar, high_part});
    const std::vector<std::vector<std::string>> option_sets = {
        {}, {"-f"}, {"--fingering=playable"}, {"-g", "1", "-l", "-h"}, {"-f", "-t", "3", "--fingering=playable"},
    };
    const std::vector<std::pair<std::string, std::string>> octaves = {
        {"1", "+1"}, {"-1", "-1"}, {"2", "+2"}, {"-3", "-3"}, {"0", "0"}};
    for (const auto& options : option_sets) {
        for (const auto& [octave, shown] : octaves) {
            SCOPED_TRACE(::testing::PrintToString(options) + " --octave=" + octave);
            const CliResult moved = run_on_bytes(with(options, {"--octave=" + octave, "two.mid"}), bytes);
            const CliResult transposed =
                run_on_bytes(with(options, {"-t", std::to_string(12 * std::stoi(octave)), "two.mid"}), bytes);
            ASSERT_EQ(transposed.status, 0);
            EXPECT_EQ(moved.out, with_octave_lines(transposed.out, {{"T1", shown}, {"T2", shown}}));
            EXPECT_EQ(moved.status, 0);
        }
    }
}

// Each track is placed on its own octave's strings: a track after one on
// other strings must not reuse the placements worked out for those.
TEST(Octave, AutoMovesEachTrackOnItsOwn)
{
    const Bytes bytes = song({low_guitar, high_part, low_guitar});
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--fingering=playable"}, {"-f", "-l"}}) {
        SCOPED_TRACE(::testing::PrintToString(options));
        const CliResult result = run_on_bytes(with(options, {"--octave=auto", "three.mid"}), bytes);
        ASSERT_EQ(result.status, 0);
        // -f folds every note onto the fretboard at any octave: all tie, and take +1.
        const bool folded = !options.empty() && options[0] == "-f";
        const std::vector<std::string> chosen = {"+1", folded ? "+1" : "0", "+1"};
        const std::string head = run_on_bytes(with(options, {"--tracks=9", "three.mid"}), bytes).out;
        std::string expected = head.substr(0, head.size() - 1);
        for (std::size_t t = 0; t < chosen.size(); ++t) {
            const std::string frets = chosen[t] == "0" ? "0" : "12";
            const std::string alone =
                run_on_bytes(with(options, {"--tracks=" + std::to_string(t + 1), "-t", frets, "three.mid"}), bytes)
                    .out;
            // This track's heading and blocks, without the run's last line.
            const std::string blocks = alone.substr(head.size() - 1, alone.size() - head.size());
            expected += with_octave_lines(blocks, {{"T" + std::to_string(t + 1), chosen[t]}});
        }
        EXPECT_EQ(result.out, expected + "\n");
    }
}

TEST(Octave, AutoTakesTheOctaveThatFitsTheMostNotes)
{
    struct Case {
        std::string what;
        std::vector<int> notes;
        std::vector<std::string> options;
        std::string octave;
    };
    const std::vector<Case> cases = {
        {"fits 0, +1 and +2: +1", {52, 60, 64}, {}, "+1"},
        {"a guitar at its sounding pitch", low_guitar, {}, "+1"},
        {"only the strings as they are hold 52 with 97", {52, 97}, {}, "0"},
        {"far below: only +3", {16, 20}, {}, "+3"},
        {"+2 and +3 tie: the nearer to +1", {28, 30}, {}, "+2"},
        {"0 and +2 tie, +1 fits less: the higher", {30, 90}, {}, "+2"},
        {"above the fretboard: -1 of -1 to -3", {100, 109}, {}, "-1"},
        {"more notes win over the tie order", {100, 101, 102, 52}, {}, "-1"},
        {"-3 alone holds 127 with 120 and 88", {120, 127, 88}, {}, "-3"},
        {"after -t the strings are lower", {40, 85}, {"-t", "12"}, "0"},
        {"each octave holds one of 50 and 97", {50, 97}, {}, "+1"},
        {"a low D string holds both", {50, 97}, {"--tuning=D4,A4,D5,G5,B5,E6"}, "0"},
        {"-f folds every note on: all tie", {16, 120}, {"-f"}, "+1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult result = run_on_bytes(with(c.options, {"--octave=auto", "one.mid"}), song({c.notes}));
        EXPECT_NE(result.out.find("Name: T1.\nOctave: " + c.octave + ".\n"), std::string::npos) << result.out;
        EXPECT_EQ(result.status, 0);
    }
}

// A real guitar recording at its sounding pitch reads as the same file an
// octave up does without the option, note for note.
TEST(Octave, AutoOnARealGuitarFile)
{
    for (const std::string name : {"guitarset_00_BN1-129-Eb_solo", "guitarset_00_BN1-129-Eb_comp"}) {
        SCOPED_TRACE(name);
        const std::string dir = HUMAN_TAB_DIR "/";
        const CliResult sounding = run_in_process({"--octave=auto", "--fingering=playable", dir + name + ".mid"});
        const CliResult written = run_in_process({"--fingering=playable", dir + name + ".plus12.mid"});
        ASSERT_EQ(written.status, 0);
        EXPECT_EQ(sounding.out, with_octave_lines(written.out, {{"guitar (hexaphonic pickup)", "+1"}}));
        EXPECT_EQ(sounding.status, 0);
        // As the file is, many of its notes lie below the strings.
        EXPECT_NE(run_in_process({"--fingering=playable", dir + name + ".mid"}).out.find("Notes not shown"),
                  std::string::npos);
    }
}

TEST(Octave, NoteRangeReportsEachPrintedTrackAsMoved)
{
    const Bytes bytes = song({low_guitar, {}, high_part});
    const std::string notes = "Notes:\n------\n\n";
    const std::string first =
        "Lowest note:  E4'.\nHighest note: E6'.\nLowest note isn't low.  Suggest option: '-t 0'.\n";
    const std::string third =
        "Lowest note:  C5'.\nHighest note: B7'.\nLowest note isn't low.  Suggest option: '-t -8'.\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--octave=auto"}, notes + "Track 1:\n" + first + "\nTrack 3:\n" + third},
        {{"--octave=auto", "--tracks=3"}, notes + third},
        {{"--octave=1", "--tracks=1"}, notes + first},
        {{"--octave=-1", "--tracks=1"},
         notes + "Lowest note:  E2'.\nHighest note: E4'.\nLowest note is low!  Suggest option: '-t 24'.\n"},
        {{"--octave=-3", "--tracks=1"},
         notes + "Lowest note:  E0'.\nHighest note: E2'.\nLowest note is low!  Suggest option: '-t 48'.\n"},
        {{"--tracks=2"},
         notes + "Lowest note:  none'.\nHighest note: none'.\nLowest note isn't low.  Suggest option: '-t -203'.\n"},
    };
    const std::string head = run_on_bytes({"-p", "three.mid"}, bytes).out;
    for (const auto& [options, report] : cases) {
        SCOPED_TRACE(::testing::PrintToString(options));
        const CliResult result = run_on_bytes(with(options, {"-p", "-a", "three.mid"}), bytes);
        EXPECT_EQ(result.out, head + report);
        EXPECT_EQ(result.status, 0);
    }
    // Moved below note 0, a note is named down from C0.
    EXPECT_EQ(run_on_bytes({"-p", "-a", "--octave=-3", "low.mid"}, song({{30, 47}})).out,
              head + notes +
                  "Lowest note:  F#-1'.\nHighest note: B0'.\nLowest note is low!  Suggest option: '-t 58'.\n");
}

// The documents place each track with its octave as -t would and keep each
// note's sounding pitch; JSON says the octave, MusicXML has no room for it.
TEST(Octave, DocumentsPlaceAndRecordTheOctave)
{
    const Bytes bytes = song({low_guitar, high_part});
    for (const std::string fingering : {"--fingering=nearest", "--fingering=playable"}) {
        SCOPED_TRACE(fingering);
        const auto run = [&](std::vector<std::string> args) {
            return run_on_bytes(with({fingering}, with(args, {"two.mid"})), bytes).out;
        };
        EXPECT_EQ(run({"--format=musicxml", "--octave=1"}), run({"--format=musicxml", "-t", "12"}));
        std::string json = run({"--format=json", "-t", "12"});
        for (std::size_t at = json.find("],\n\"program\""); at != std::string::npos;
             at = json.find("],\n\"program\"", at + 1))
            json.insert(at + 3, "\"octave\": 1,\n");
        EXPECT_EQ(run({"--format=json", "--octave=+1"}), json);

        const std::string automatic = run({"--format=json", "--octave=auto"});
        const std::size_t first = automatic.find("\"tuning\": [40, 45, 50, 55, 59, 64],\n\"octave\": 1,\n");
        const std::size_t second = automatic.find("\"tuning\": [52, 57, 62, 67, 71, 76],\n\"octave\": 0,\n");
        EXPECT_NE(first, std::string::npos) << automatic;
        EXPECT_NE(second, std::string::npos);
        EXPECT_LT(first, second);
        EXPECT_EQ(run({"--format=json"}).find("\"octave\""), std::string::npos);
    }
}

} // namespace
} // namespace fretscribe
