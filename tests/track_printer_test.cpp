// Stored tracks printed as tablature, end to end: headings, columns for
// onsets, chords, bar columns every four quarter notes, line wrapping and the
// margins that open and close a track.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/globals.h"
#include "midiwriter/midi_writer.h"
#include "support/captured_run.h"
#include "support/expected.h"
#include "support/run_cli.h"
#include "support/trace.h"
#include "tablature/tabline.h"
#include "tablature/track_printer.h"

namespace fretscribe {
namespace {

using testing::block;
using testing::times;

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;
using testing::run_cli;
using testing::TempDir;

// Runs the command line on MIDI files built by the writer and compares its whole output with
// tablature spelled out in cells three characters wide, one to a column. Layouts sit in a table of
// cases which a single test walks; the last test calls add_line itself, to see tick counts that
// the tab does not show. The expected frets rest on open strings of 76, 71, 67, 62, 57 and 52 from
// the top row down, and the bars on 4 * 96 = 384 ticks unless a case sets another division.
const std::string banner = testing::banner();

const std::string single = "Type:         Single Multi-Channel Track\n";
const std::string simultaneous = "Type:         Multiple Simultaneous Tracks\n";

// `type_line` brings its own line end, and `empty` counts the tracks without notes. The blank line
// at the end separates the summary from the first track heading.
std::string summary(const std::string& type_line, int tracks, int empty)
{
    return type_line + "Tracks:       " + std::to_string(tracks) + "\nEmpty Tracks: " + std::to_string(empty) +
           "\n\n";
}

// One open top-string note between the margins.
// clang-format off
const std::string open_e_block = block({"|--" "-0-" "--|", "|V-" "---" "-V|", "|E-" "---" "-E|",
                                         "|L-" "---" "-L|", "|M-" "---" "-M|", "|--" "---" "--|"});
// clang-format on

TEST(PrintTrack, WorkedExampleAsTheWholeOutput)
{
    // A 0, B 96, C 0, D 96, E 192, F 384, G 1000 with A..G = 60 64 67 69 71 72 74.
    Track track;
    // The ticks add up to 0 + 96 + 0 + 96 + 192 = 384 at note 71, so the first bar column stands
    // before it, and the 384 of note 72 fill the next bar exactly. The 1000 before note 74 pass
    // two bar ends but draw one column. Note 67 at dt 0 joins 64 in the second note column, on the
    // open 67 string and at fret 2 of the 62 string.
    track.note_on(0, 1, 60)
        .note_on(96, 1, 64)
        .note_on(0, 1, 67)
        .note_on(96, 1, 69)
        .note_on(192, 1, 71)
        .note_on(384, 1, 72)
        .note_on(1000, 1, 74)
        .end_of_track();
    TempDir dir;
    const auto result = run_cli({dir.write("song.mid", testing::single(track).bytes())});
    EXPECT_EQ(result.status, 0);
    // clang-format off
    EXPECT_EQ(result.out, banner + summary(single, 1, 0) + "Track 1:\n" +
                              block({"|--" "---" "---" "---" "| |" "---" "| |" "---" "| |" "---" "--|",
                                     "|V-" "---" "---" "---" "| |" "-0-" "| |" "-1-" "| |" "-3-" "-V|",
                                     "|E-" "---" "-0-" "-2-" "| |" "---" "| |" "---" "| |" "---" "-E|",
                                     "|L-" "---" "-2-" "---" "| |" "---" "| |" "---" "| |" "---" "-L|",
                                     "|M-" "-3-" "---" "---" "| |" "---" "| |" "---" "| |" "---" "-M|",
                                     "|--" "---" "---" "---" "| |" "---" "| |" "---" "| |" "---" "--|"}) +
                              "\n");
    // clang-format on
}

TEST(PrintTrack, EveryKindOfCellWithAllExtraLines)
{
    // A C major chord; 79; a bar falls before 88 (channel 10, program change
    // after it); 45 below the strings and 99 out of reach, each with a mark;
    // A# C# F A on channel 16.
    Track track;
    // The five chord notes take five strings, from 60 at fret 3 of the 57 string up to 76 open.
    // Then 96 + 288 = 384 ticks put the bar before 88. The program change, the controller and the
    // wheel move each come at delta 0 right after a note, because a mark belongs to the note it
    // follows.
    track.chord(0, 1, {60, 64, 67, 72, 76})
        .note_on(96, 1, 79)
        .note_on(288, 10, 88)
        .program(0, 10, 25)
        .note_on(96, 2, 45)
        .control(0, 2, 7, 100)
        .note_on(96, 3, 99)
        .pitch_wheel(0, 3, 8192)
        .chord(96, 16, {58, 61, 65, 69})
        .end_of_track();
    TempDir dir;
    const auto result = run_cli({"-l", "-s", "-h", dir.write("song.mid", testing::single(track).bytes())});
    EXPECT_EQ(result.status, 0);
    // Notes 45 and 99 still take a column each: `?` stands on the bottom row for the one too low
    // and on the top row for the one too high, and their channel cells stay blank while their
    // marks show. Channels 10 and 16 print as the letters A and G. The bar column repeats the P of
    // the note after it, and a chord name too long for its cell runs on into the last line.
    EXPECT_EQ(result.out,
              banner + summary(single, 1, 0) + "Track 1:\n" +
                  block({"|---0--3-|.|-12----?------|", "|V--1----|.|-------------V|", "|E--0----|.|----------2--E|",
                         "|L--2----|.|----------3--L|", "|M--3----|.|----------4--M|", "|--------|.|----?-----6---|",
                         "....1..1.....A........G....", "..........P..P..C..W.......", "....C................Am#...",
                         ".......................7..."}) +
                  "\n");
}

// One run of the command line. `after_banner` holds the expected output between the banner and the
// final line end, both of which the test adds itself, so a case must include neither.
struct PrinterCase {
    const char* what;
    std::vector<std::string> options;
    File file;
    std::string after_banner;
    int status = 0;
};

// The other fields keep File's defaults: format 1, which the summary calls Multiple Simultaneous
// Tracks, a track count taken from `tracks`, and 96 ticks to a quarter note.
File two_tracks(const Track& first, const Track& second)
{
    File file;
    file.tracks = {first, second};
    return file;
}

// Note 76 is the open top string, so this track prints as open_e_block. The chained calls return a
// reference to the local track, and returning by value copies it out before the local ends.
Track open_e_track()
{
    Track track;
    return track.note_on(0, 1, 76).end_of_track();
}

// 76 at 0, then `count` - 1 more at dt 10 each (no bar within them).
Track repeated(int note, int count)
{
    // The track is left without its end so that a caller can append the notes that matter to its
    // case. The notes span 10 * (`count` - 1) ticks: nine of them use 80, and no bar falls among
    // them up to 39 notes, which use 380 of the 384.
    Track track;
    track.note_on(0, 1, note);
    for (int i = 1; i < count; ++i) track.note_on(10, 1, note);
    return track;
}

// A full line of ten columns: the opening margin and nine open top-string notes.
const std::string full_line_of_e = block({"|--" + times("-0-", 9), "|V-" + times("---", 9), "|E-" + times("---", 9),
                                          "|L-" + times("---", 9), "|M-" + times("---", 9), "|--" + times("---", 9)});

Bytes cut_inside_first_track()
{
    // Two tracks announced; the file ends inside the second note of the first.
    Track first;
    first.note_on(0, 1, 76).note_on(96, 1, 71).end_of_track();
    Track second;
    second.note_on(0, 1, 67).end_of_track();
    const Bytes bytes = two_tracks(first, second).bytes();
    // The cut keeps 14 bytes of header, 8 of chunk tag and length, 4 for the first note on (00 90
    // 4C 40) and 3 of the second (60 90 47), which loses only its velocity. The header still
    // announces two tracks, and the chunk length still counts 12 body bytes.
    return midiwriter::truncated(bytes, 14 + 8 + 4 + 3);
}

// Each block builds its own tracks in its own scope, so the same names can be used again and a
// case can be added or moved without touching the others.
std::vector<PrinterCase> printer_cases()
{
    std::vector<PrinterCase> cases;
    {
        Track tempo_map;
        // The track has events but no note on, so it counts as empty in the summary, and not even
        // its name gets a heading line. The other one prints as Track 2 because numbers follow the
        // place in the file.
        tempo_map.name(0, "Tempo").tempo(0, 500000).time_signature(0, 4, 2, 24, 8).end_of_track();
        cases.push_back({"a track without notes prints nothing but keeps its number",
                         {},
                         two_tracks(tempo_map, open_e_track()),
                         summary(simultaneous, 2, 1) + "Track 2:\n" + open_e_block});
    }
    {
        Track all;
        // The texts are written in another order than the one expected, so a heading that just
        // followed the events would fail. Lyric, marker and cue are here because they must give no
        // line.
        all.instrument(0, "Nylon Guitar")
            .text(0, "Verse")
            .copyright(0, "(c) Someone")
            .lyric(0, "la")
            .marker(0, "A")
            .cue(0, "in")
            .name(0, "Lead")
            .note_on(0, 1, 76)
            .end_of_track();
        Track instrument_only;
        instrument_only.instrument(0, "Bass").note_on(0, 1, 76).end_of_track();
        Track unnamed;
        // With only a lyric and a marker, the track heading stands with no text line under it.
        unnamed.lyric(0, "oh").marker(0, "B").note_on(0, 1, 76).end_of_track();
        File file;
        file.tracks = {all, instrument_only, unnamed};
        cases.push_back({"heading lines for the texts present, in a fixed order",
                         {},
                         file,
                         summary(simultaneous, 3, 0) +
                             "Track 1:\nName: Lead.\nCopyright Notice: (c) Someone.\nText: Verse.\n"
                             "Instrument: Nylon Guitar.\n" +
                             open_e_block + "Track 2:\nInstrument: Bass.\n" + open_e_block + "Track 3:\n" +
                             open_e_block});
    }
    {
        // The first note's dt of 500 draws no bar but leaves 116 ticks, so
        // 268 more reach the bar.
        Track track;
        // Notes 76, 71 and 67 are open strings on three different rows, so they can share a
        // column. Reaching exactly 384 with 116 + 268 already counts as a full bar.
        track.note_on(500, 1, 76).note_on(0, 1, 71).note_on(0, 1, 67).note_on(268, 1, 62).end_of_track();
        // clang-format off
        cases.push_back({"notes at dt 0 share the first note's column", {}, testing::single(track),
                         summary(single, 1, 0) + "Track 1:\n" +
                             block({"|--" "-0-" "| |" "---" "--|",
                                    "|V-" "-0-" "| |" "---" "-V|",
                                    "|E-" "-0-" "| |" "---" "-E|",
                                    "|L-" "---" "| |" "-0-" "-L|",
                                    "|M-" "---" "| |" "---" "-M|",
                                    "|--" "---" "| |" "---" "--|"})});
        // clang-format on
    }
    {
        // 3940 ticks span ten bars and leave 100; 284 more reach the next bar.
        Track track;
        // The second bar column depends on the remainder of the long rest being kept: 100 + 284 is
        // 384, while a count set back to 0 would hold only 284 and draw nothing.
        track.note_on(0, 1, 76).note_on(3940, 1, 71).note_on(284, 1, 67).end_of_track();
        // clang-format off
        cases.push_back({"a rest of ten bars gives one bar column", {}, testing::single(track),
                         summary(single, 1, 0) + "Track 1:\n" +
                             block({"|--" "-0-" "| |" "---" "| |" "---" "--|",
                                    "|V-" "---" "| |" "-0-" "| |" "---" "-V|",
                                    "|E-" "---" "| |" "---" "| |" "-0-" "-E|",
                                    "|L-" "---" "| |" "---" "| |" "---" "-L|",
                                    "|M-" "---" "| |" "---" "| |" "---" "-M|",
                                    "|--" "---" "| |" "---" "| |" "---" "--|"})});
        // clang-format on
    }
    {
        // Nine notes 88 (string 0, fret 12) fill the first line; 64 opens the
        // second with the hand back at fret 0: string 3 fret 2, not string 5 fret 12.
        Track track = repeated(88, 9);
        // The opening margin and nine notes fill the ten columns of `-c 10`, so 64 wraps. At 80 +
        // 10 = 90 ticks no bar is near. The second line starts without an opening margin, because
        // that belongs to the track and not to the line.
        track.note_on(10, 1, 64).end_of_track();
        // clang-format off
        cases.push_back({"the tenth note opens a new line", {"-c", "10"}, testing::single(track),
                         summary(single, 1, 0) + "Track 1:\n" +
                             block({"|--" + times("-12", 9), "|V-" + times("---", 9), "|E-" + times("---", 9),
                                    "|L-" + times("---", 9), "|M-" + times("---", 9), "|--" + times("---", 9)}) +
                             block({"---" "--|", "---" "-V|", "---" "-E|", "-2-" "-L|", "---" "-M|", "---" "--|"})});
        // clang-format on
    }
    {
        // Eight notes take columns 1 to 8 with 70 ticks; 314 more reach the bar.
        Track track = repeated(76, 8);
        // With the margin in column 0, the bar falls in column 9, the last. There it is drawn with
        // the cells of the closing margin, `--|` and `-V|`, instead of `| |`. The track's real
        // closing margin still follows note 71 on the next line.
        track.note_on(314, 1, 71).end_of_track();
        // clang-format off
        cases.push_back({"a bar after the second-to-last column closes the line", {"-c", "10"},
                         testing::single(track),
                         summary(single, 1, 0) + "Track 1:\n" +
                             block({"|--" + times("-0-", 8) + "--|", "|V-" + times("---", 8) + "--|",
                                    "|E-" + times("---", 8) + "--|", "|L-" + times("---", 8) + "--|",
                                    "|M-" + times("---", 8) + "--|", "|--" + times("---", 8) + "--|"}) +
                             block({"---" "--|", "-0-" "-V|", "---" "-E|", "---" "-L|", "---" "-M|", "---" "--|"})});
        // clang-format on
    }
    {
        // Nine notes fill the line with 80 ticks; the bar that 304 more reach
        // is lost with the full line, yet the count starts again there: 383
        // more make no bar, one more does.
        Track track = repeated(76, 9);
        // Had the undrawn bar left the count at 384, the next 383 ticks would pass a bar end and
        // put a column before note 67 instead of before 62.
        track.note_on(304, 1, 71).note_on(383, 1, 67).note_on(1, 1, 62).end_of_track();
        // clang-format off
        cases.push_back({"a bar after the last column is not drawn", {"-c", "10"}, testing::single(track),
                         summary(single, 1, 0) + "Track 1:\n" + full_line_of_e +
                             block({"---" "---" "| |" "---" "--|",
                                    "-0-" "---" "| |" "---" "-V|",
                                    "---" "-0-" "| |" "---" "-E|",
                                    "---" "---" "| |" "-0-" "-L|",
                                    "---" "---" "| |" "---" "-M|",
                                    "---" "---" "| |" "---" "--|"})});
        // clang-format on
    }
    {
        Track track = repeated(76, 9);
        // The opening margin and the nine notes use up all ten columns, so the closing margin
        // wraps as a note would.
        track.end_of_track();
        cases.push_back({"the closing margin alone on the last line",
                         {"-c", "10"},
                         testing::single(track),
                         summary(single, 1, 0) + "Track 1:\n" + full_line_of_e +
                             block({"--|", "-V|", "-E|", "-L|", "-M|", "--|"})});
    }
    {
        Track track;
        // In the expected lines, the C of the channel line is channel 12 as a letter, while the C
        // below it in the mark line is the controller after note 76. The bar shows P although the
        // program change comes after note 71, and its own channel cell stays blank.
        track.note_on(0, 3, 76).control(0, 3, 7, 100).note_on(384, 12, 71).program(0, 12, 5).end_of_track();
        // clang-format off
        cases.push_back({"a bar column shows the mark of the note after it", {"-l", "-s"}, testing::single(track),
                         summary(single, 1, 0) + "Track 1:\n" +
                             block({"|--" "-0-" "| |" "---" "--|",
                                    "|V-" "---" "| |" "-0-" "-V|",
                                    "|E-" "---" "| |" "---" "-E|",
                                    "|L-" "---" "| |" "---" "-L|",
                                    "|M-" "---" "| |" "---" "-M|",
                                    "|--" "---" "| |" "---" "--|",
                                    "..." ".3." "..." ".C." "...",
                                    "..." ".C." ".P." ".P." "..."})});
        // clang-format on
    }
    {
        // The hand and the bar count start again with every track: 64 goes
        // to string 3, and 300 + 84 ticks of two tracks make no bar.
        Track first;
        // Note 88 takes the hand up to fret 12. Were it still there for the second track, 64 would
        // go to fret 12 of the 52 string instead of fret 2 of the 62 string.
        first.note_on(0, 1, 71).note_on(300, 1, 88).end_of_track();
        Track second;
        second.note_on(0, 1, 64).note_on(84, 1, 62).end_of_track();
        // clang-format off
        cases.push_back({"each track starts afresh", {}, two_tracks(first, second),
                         summary(simultaneous, 2, 0) + "Track 1:\n" +
                             block({"|--" "---" "-12" "--|",
                                    "|V-" "-0-" "---" "-V|",
                                    "|E-" "---" "---" "-E|",
                                    "|L-" "---" "---" "-L|",
                                    "|M-" "---" "---" "-M|",
                                    "|--" "---" "---" "--|"}) +
                             "Track 2:\n" +
                             block({"|--" "---" "---" "--|",
                                    "|V-" "---" "---" "-V|",
                                    "|E-" "---" "---" "-E|",
                                    "|L-" "-2-" "-0-" "-L|",
                                    "|M-" "---" "---" "-M|",
                                    "|--" "---" "---" "--|"})});
        // clang-format on
    }
    {
        Track track;
        // Four quarter notes of 0 ticks give a bar no length, so rests of 5000 and 100000 ticks
        // leave no trace in the tab. Columns work as before: 67 at dt 0 still shares the column of
        // 71.
        track.note_on(0, 1, 76).note_on(5000, 1, 71).note_on(0, 1, 67).note_on(100000, 1, 62).end_of_track();
        // clang-format off
        cases.push_back({"division 0 draws no bar columns", {}, testing::single(track, 0),
                         summary(single, 1, 0) + "Track 1:\n" +
                             block({"|--" "-0-" "---" "---" "--|",
                                    "|V-" "---" "-0-" "---" "-V|",
                                    "|E-" "---" "-0-" "---" "-E|",
                                    "|L-" "---" "---" "-0-" "-L|",
                                    "|M-" "---" "---" "---" "-M|",
                                    "|--" "---" "---" "---" "--|"})});
        // clang-format on
    }
    return cases;
}

// Each case runs in a fresh directory, and the scoped trace names the case that failed. The
// comparison covers the output from the banner to the final line end, so a stray column or line
// anywhere fails it.
TEST(PrintTrack, LayoutOfColumnsBarsAndLines)
{
    for (const PrinterCase& c : printer_cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> args = c.options;
        args.push_back(dir.write("song.mid", c.file.bytes()));
        const auto result = run_cli(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, banner + c.after_banner + "\n");
    }
}

// The first note of track 1 is whole in the cut file, so track 1 prints with that note and its
// closing margin, and the error comes where track 2 is due. The summary still shows two tracks,
// neither of them empty. The message ends the output, without the extra line end of a complete
// run.
TEST(PrintTrack, TrackMissingFromTheStoreIsInvalid)
{
    TempDir dir;
    const auto result = run_cli({dir.write("cut.mid", cut_inside_first_track())});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out,
              banner + summary(simultaneous, 2, 0) + "Track 1:\n" + open_e_block + "ERROR: Invalid track.\n");
}

// The debug traces show the count before and after each note. The 500 ticks of the first note wrap
// to 500 - 384 = 116, and 116 + 268 = 384 wraps to 0. With division 0 nothing wraps, so the count
// grows to 500 and then 768.
TEST(AddLine, TracesTheTickCount)
{
    struct TraceCase {
        std::uint32_t division;
        std::string traces;
        std::int16_t second_info; // column 2: a bar, or the second note
    };
    const TraceCase cases[] = {
        {96,
         "Note = 76, DT = 500.\ncurrent_ticks before: 0.\ncurrent_ticks after: 116.\n"
         "Note = 71, DT = 268.\ncurrent_ticks before: 116.\ncurrent_ticks after: 0.\n",
         -4},
        {0,
         "Note = 76, DT = 500.\ncurrent_ticks before: 0.\ncurrent_ticks after: 500.\n"
         "Note = 71, DT = 268.\ncurrent_ticks before: 500.\ncurrent_ticks after: 768.\n",
         -1},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.division);
        testing::CapturedRun run;
        Program& g = run.g;
        g.settings.debug = 1;
        g.reader.division = c.division;
        PrinterState printer;
        NearestHand hand;
        init_line(printer, g.settings);
        // Column 0 is marked as taken and the cursor moved past it, as if the opening margin were
        // there. The first note then lands in column 1, and column 2 tells a bar from a second
        // note.
        printer.tab[0].info = -5;
        printer.cursor.column = 1;
        add_line(printer, hand, g.settings, g.strings, g.console, g.reader.division, 76, 1, ' ', 500);
        add_line(printer, hand, g.settings, g.strings, g.console, g.reader.division, 71, 1, ' ', 268);
        EXPECT_EQ(run.output(), c.traces);
        // With division 96 the bar (-4) takes column 2 ahead of the second note; with division 0
        // the note itself (-1) is there.
        EXPECT_EQ(printer.tab[2].info, c.second_info);
    }
}

} // namespace
} // namespace fretscribe
