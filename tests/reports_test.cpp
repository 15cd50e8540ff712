// The two closing reports: the file summary in front of the tablature, and
// the note range with the suggested -t value.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "driver/reports.h"
#include "midiwriter/midi_writer.h"
#include "support/expected.h"
#include "support/run_cli.h"
#include "support/songs.h"

namespace fretscribe {
namespace {

using midiwriter::File;
using midiwriter::Track;
using testing::run_cli;
using testing::TempDir;
using testing::trackless;

// Builds small MIDI songs, runs the program on them from a temporary directory, and compares its
// output and exit status with text put together by the helpers here. The summary tests vary the
// file format and the events in the tracks; the range tests vary the notes, the -t shift and the
// -g tuning, with -a asking for the report. Expected text is composed in print order: banner,
// summary, tablature, note range. The last test calls the note naming function directly, without a
// run.
const std::string banner = testing::banner();

// The closing blank line belongs to this block, so a caller adds just what follows it. With no
// tablature to print, that is a single newline.
std::string counts(int tracks, int empty)
{
    return "Tracks:       " + std::to_string(tracks) + "\nEmpty Tracks: " + std::to_string(empty) + "\n\n";
}

const std::string simultaneous = "Type:         Multiple Simultaneous Tracks\n";

// Formats 0 to 2 each have their own type line and end with status 0. Any other value must stop
// the run right after the banner, before the track counts, with status 255.
TEST(FileSummary, TypeLineByFormat)
{
    // The format is unsigned as stored in the file, but the error text shows it as a signed 16-bit
    // number: 0xFFFF comes out as -1. The 256 case shows that both bytes count, since its low byte
    // alone would be 0, a valid type.
    struct TypeCase {
        std::uint16_t format;
        std::string out;
        int status;
    };
    const TypeCase cases[] = {
        {0, banner + "Type:         Single Multi-Channel Track\n" + counts(0, 0) + "\n", 0},
        {1, banner + simultaneous + counts(0, 0) + "\n", 0},
        {2, banner + "Type:         Multiple Independent Tracks\n" + counts(0, 0) + "\n", 0},
        // Only -o lets these through the header; the summary stops on them.
        {3, banner + "ERROR: Unknown MIDI file type '3'.\n", 255},
        {256, banner + "ERROR: Unknown MIDI file type '256'.\n", 255},
        {0xFFFF, banner + "ERROR: Unknown MIDI file type '-1'.\n", 255},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.format);
        TempDir dir;
        const auto result = run_cli({"-o", dir.write("song.mid", trackless(c.format).bytes())});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
    }
}

// The type is refused while the summary is printed, not while the header is read. With -p there is
// no summary, so type 3 ends with status 0 and the banner alone.
TEST(FileSummary, UnknownTypeIsNotCheckedWithoutTheSummary)
{
    TempDir dir;
    const auto result = run_cli({"-o", "-p", dir.write("song.mid", trackless(3).bytes())});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, banner);
}

TEST(FileSummary, FilenameLineOnlyWithDebug)
{
    TempDir dir;
    const std::string song = dir.write("song.mid", trackless(1).bytes());
    const auto result = run_cli({"-d", song});
    EXPECT_EQ(result.status, 0);
    // The traces of the reading loop come before the banner, and the file name is shown exactly as
    // passed on the command line, directory included.
    EXPECT_EQ(result.out, "DEBUG: on.\nMIDI: type 1.\nMIDI: tracks 0.\nMIDI: division 96.\nDivision = 96.\n" +
                              banner + "Filename:     " + song + "\n" + simultaneous + counts(0, 0) + "\n");
    // Without -d: see TypeLineByFormat, which has no such line.
}

TEST(FileSummary, CountsTracksWithoutNotes)
{
    // Five tracks, the second with only tempo and text events.
    File five;
    for (int i = 0; i < 5; ++i) {
        Track track;
        if (i == 1) {
            track.tempo(0, 500000).text(0, "tempo map");
        } else {
            track.note_on(0, 1, 76);
        }
        five.tracks.push_back(track.end_of_track());
    }
    TempDir dir;
    const auto mixed = run_cli({dir.write("five.mid", five.bytes())});
    EXPECT_EQ(mixed.status, 0);
    // Just the front of the output is compared, because the tablature of the four tracks with
    // notes follows it.
    EXPECT_EQ(mixed.out.substr(0, banner.size() + simultaneous.size() + counts(5, 1).size()),
              banner + simultaneous + counts(5, 1));

    // Note-offs, note-ons of velocity 0 and other channel events store no note.
    File silent;
    Track offs;
    // The chained calls change the track itself, so their result can be dropped and offs used by
    // name below.
    offs.note_off(0, 1, 60).end_of_track();
    Track zero_velocity;
    zero_velocity.note_on(0, 1, 60, 0).end_of_track();
    Track controls;
    controls.control(0, 1, 7, 100).program(0, 1, 3).pitch_wheel(0, 1, 0).end_of_track();
    silent.tracks = {offs, zero_velocity, controls};
    const auto none = run_cli({dir.write("silent.mid", silent.bytes())});
    EXPECT_EQ(none.status, 0);
    // Here the whole output is compared: with every track empty, no "Track" heading or string
    // lines may appear after the counts.
    EXPECT_EQ(none.out, banner + simultaneous + counts(3, 3) + "\n");
}

struct RangeCase {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::vector<int>> tracks; // the notes of each track
    std::string report;                   // after "Notes:" and its underline
};

// The flag and the number are passed separately, so a case can catch the wording and the
// suggestion disagreeing. In the cases below the note is low exactly when the suggestion is above
// 0.
std::string range(const std::string& lowest, const std::string& highest, bool low, int suggestion)
{
    return "Lowest note:  " + lowest + "'.\nHighest note: " + highest + "'.\n" +
           (low ? "Lowest note is low!  Suggest option: '-t " : "Lowest note isn't low.  Suggest option: '-t ") +
           std::to_string(suggestion) + "'.\n";
}

// The suggestion is the open low string minus the lowest note after the -t shift. Standard tuning
// has 52 there, so a lowest note of 45 gives 52 - 45 = 7; with -t 3 it plays as 48 and gives 4.
// With -g 1 the string is 50. The names stay those of the unshifted notes: 45 is A3 with or
// without -t. Without any note the suggestion is -203, which is 52 - 255.
TEST(NoteRange, LowestAndHighestWithTheSuggestion)
{
    const RangeCase cases[] = {
        {"over all tracks", {}, {{60, 70}, {45, 80}}, range("A3", "G#6", true, 7)},
        {"on the open low string", {}, {{64, 52}}, range("E4", "E5", false, 0)},
        {"above the open low string", {}, {{60}}, range("C5", "C5", false, -8)},
        {"after -t 3", {"-t", "3"}, {{45}}, range("A3", "A3", true, 4)},
        {"drop D", {"-g", "1"}, {{50, 62}}, range("D4", "D5", false, 0)},
        {"drop D and -t -2", {"-g", "1", "-t", "-2"}, {{50}}, range("D4", "D4", true, 2)},
        {"beyond what -t accepts", {}, {{0, 127}}, range("C0", "G10", true, 52)},
        {"note numbers above 127", {}, {{255, 128}}, range("G#10", "D#21", false, -76)},
        {"no note at all", {}, {{}}, range("none", "none", false, -203)},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        File file;
        for (const auto& notes : c.tracks) {
            Track track;
            // Were this note counted, 30 would become the lowest in nearly all the cases, and "no
            // note at all" would have a range.
            track.note_on(0, 1, 30, 0); // velocity 0: not a note
            for (const int note : notes) track.note_on(10, 1, note);
            file.tracks.push_back(track.end_of_track());
        }
        TempDir dir;
        std::vector<std::string> args = c.options;
        // -p drops the summary and the tablature but not the range report, so the report follows
        // the banner directly.
        args.insert(args.end(), {"-p", "-a", dir.write("song.mid", file.bytes())});
        const auto result = run_cli(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, banner + "Notes:\n------\n\n" + c.report);
    }
}

// Note 52 is the open low string, hence fret 0 on the bottom line and a suggestion of 0. The
// report starts after the blank lines that close the tablature.
TEST(NoteRange, FollowsTheTablature)
{
    File file;
    file.format = 0;
    Track track;
    file.tracks.push_back(track.note_on(0, 1, 52).end_of_track());
    TempDir dir;
    const auto result = run_cli({"-a", dir.write("song.mid", file.bytes())});
    EXPECT_EQ(result.status, 0);
    // clang-format off
    EXPECT_EQ(result.out, banner + "Type:         Single Multi-Channel Track\n" + counts(1, 0) +
                              "Track 1:\n"
                              "|--" "---" "--|\n"
                              "|V-" "---" "-V|\n"
                              "|E-" "---" "-E|\n"
                              "|L-" "---" "-L|\n"
                              "|M-" "---" "-M|\n"
                              "|--" "-0-" "--|\n"
                              "\n"
                              "\n" +
                              "Notes:\n------\n\n" + range("E4", "E4", false, 0));
    // clang-format on
}

// The octave is the note divided by 12 and the pitch class is the remainder, with no offset: 52 =
// 4 * 12 + 4 is E4, and 60 is C5, not the C4 of other conventions. Names go on past 127: 255 = 21
// * 12 + 3 is D#21.
TEST(NoteStr, PitchClassAndOctave)
{
    const std::pair<std::int16_t, const char*> names[] = {
        {0, "C0"},  {1, "C#0"}, {11, "B0"},   {12, "C1"},    {52, "E4"},
        {60, "C5"}, {76, "E6"}, {127, "G10"}, {128, "G#10"}, {255, "D#21"},
    };
    for (const auto& [note, name] : names) EXPECT_EQ(note_str(note), name) << note;
}

} // namespace
} // namespace fretscribe
