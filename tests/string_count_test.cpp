// Tab for four to eight strings (--tuning with that many notes): a line a
// string, the margins' letters on the inner lines, the failure marks on the
// top and bottom lines, the extra lines under them, both fingerings. The
// cases are ones a bass player or an extended-range guitarist can read and
// check: a walking bass line, a drop-A riff on seven strings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midiwriter/description.h"
#include "midiwriter/midi_writer.h"
#include "support/expected.h"
#include "support/run_cli.h"
#include "support/trace.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::Track;
using testing::block;

const std::string bass = "--tuning=E3,A3,D4,G4";
const std::string five_string_bass = "--tuning=B2,E3,A3,D4,G4";
const std::string drop_a_seven = "--tuning=A3,E4,A4,D5,G5,B5,E6";
const std::string eight_string = "--tuning=F#3,B3,E4,A4,D5,G5,B5,E6";

Bytes fixture(const std::string& name)
{
    return midiwriter::build_description(
        testing::read_file(std::string(FRETSCRIBE_SOURCE_DIR) + "/../tests/fixtures/documents/" + name));
}

// The tab from "Track 1:" on.
std::string tab_of(const std::string& out)
{
    const std::size_t start = out.find("Track 1:\n");
    return start == std::string::npos ? out : out.substr(start);
}

struct GoldenCase {
    const char* what;
    Bytes midi;
    std::vector<std::string> options;
    std::string nearest;  // the tab from "Track 1:" on, as the nearest fret shows it
    std::string playable; // and as the playable fingering does
};

std::vector<GoldenCase> golden_cases()
{
    std::vector<GoldenCase> cases;
    // G A B D | C D E G | D E F# A | G: each note an open string where one
    // sounds it, else low on the neck, as a bass player walks it.
    // clang-format off
    const std::string walk = block({"|--------------|.|----------0-|.|----------2-|.|-----|",
                                    "|VE----------0-|.|----0--2----|.|-0--2--4----|.|---VE|",
                                    "|LM----0--2----|.|-3----------|.|------------|.|---LM|",
                                    "|---3----------|.|------------|.|------------|.|-3---|"});
    cases.push_back({"a walking bass line on four strings", fixture("walking-bass.desc"), {bass},
                     "Track 1:\nName: Walking bass.\n" + walk, "Track 1:\nName: Walking bass.\n" + walk});
    // The same line on five strings: the nearest fret leaves the low B
    // string unplayed, the margins' letters move down with the inner lines.
    // From the fifth fret up a bass player's hand covers four frets, one
    // finger a fret: the hand plays the whole line in the seventh position,
    // from the low B string's G, without a shift or an open string.
    const std::string walk_on_five = block({"|--------------|.|----------0-|.|----------2-|.|-----|",
                                            "|VE----------0-|.|----0--2----|.|-0--2--4----|.|---VE|",
                                            "|L-----0--2----|.|-3----------|.|------------|.|----L|",
                                            "|M--3----------|.|------------|.|------------|.|-3--M|",
                                            "|--------------|.|------------|.|------------|.|-----|"});
    const std::string walk_in_seventh = block({"|--------------|.|------------|.|------------|.|-----|",
                                               "|VE------------|.|------------|.|----------7-|.|---VE|",
                                               "|L-------------|.|-------7--10|.|----7--9----|.|----L|",
                                               "|M--------7--10|.|-8--10------|.|-10---------|.|----M|",
                                               "|---8--10------|.|------------|.|------------|.|-8---|"});
    cases.push_back({"the walking bass on five strings", fixture("walking-bass.desc"), {five_string_bass},
                     "Track 1:\nName: Walking bass.\n" + walk_on_five,
                     "Track 1:\nName: Walking bass.\n" + walk_in_seventh});
    // A5, C5, D5 power chords with the open low A chugged between: the
    // nearest fret takes the open D and A strings for D5; the hand keeps the
    // one-finger shape on the three low strings.
    cases.push_back({"a drop-A riff on seven strings", fixture("drop-a-riff.desc"), {drop_a_seven},
                     "Track 1:\nName: Drop A riff.\n" +
                         block({"|--------------------|.|-----------|",
                                "|V-------------------|.|----------V|",
                                "|E-------------------|.|----------E|",
                                "|L-------------------|.|-0--------L|",
                                "|M--0--------3-------|.|-0--3--0--M|",
                                "|---0--------3-------|.|----3--0---|",
                                "|---0--0--0--3--0--0-|.|-5--3--0---|"}),
                     "Track 1:\nName: Drop A riff.\n" +
                         block({"|--------------------|.|-----------|",
                                "|V-------------------|.|----------V|",
                                "|E-------------------|.|----------E|",
                                "|L-------------------|.|----------L|",
                                "|M--0--------3-------|.|-5--3--0--M|",
                                "|---0--------3-------|.|-5--3--0---|",
                                "|---0--0--0--3--0--0-|.|-5--3--0---|"})});
    // C D E F G A B C on the ukulele (G C E A, the G above the C): the
    // nearest fret rings the open strings, the high G among them; the hand
    // stays in the first frets and frets the E and the A instead.
    cases.push_back({"a ukulele melody", fixture("ukulele-melody.desc"), {"--tuning=ukulele"},
                     "Track 1:\n" + block({"|--------------|.|----0--2--3---|",
                                           "|VE-------0--1-|.|------------VE|",
                                           "|LM-0--2-------|.|------------LM|",
                                           "|--------------|.|-0------------|"}),
                     "Track 1:\n" + block({"|--------------|.|-------2--3---|",
                                           "|VE----------1-|.|-3----------VE|",
                                           "|LM-0--2--4----|.|------------LM|",
                                           "|--------------|.|----2---------|"})});
    // clang-format on
    {
        // Low B open; 33 lies below it (the mark on the bottom line) and 99
        // above every fret (the mark on the top line); D and B together.
        Track track;
        track.note_on(0, 1, 35).note_on(96, 2, 33).note_on(96, 1, 38).note_on(0, 1, 47).note_on(96, 3, 99);
        track.note_on(96, 1, 40).end_of_track();
        // clang-format off
        const std::string tab = block({"|------------?-|.|-----|",
                                       "|VE------------|.|---VE|",
                                       "|L--------2----|.|----L|",
                                       "|M-------------|.|-0--M|",
                                       "|---0--?--3----|.|-----|",
                                       "....1.....1........1...."});
        // clang-format on
        cases.push_back({"failure marks and channels on a five-string bass",
                         testing::single(track).bytes(),
                         {five_string_bass, "-l"},
                         "Track 1:\n" + tab,
                         "Track 1:\n" + tab + "Notes not shown: 2 of 6.\n"});
    }
    {
        // Folded: E major (its low E up an octave onto the strings), a lone
        // F#, B major (its low F# up two octaves) and 110 down to the tenth
        // fret of the top string; a program change marks the F#'s column.
        Track track;
        track.chord(0, 1, {40, 47, 52, 56, 59, 64}).note_on(96, 1, 42).program(0, 1, 30);
        track.chord(96, 1, {30, 54, 59, 63}).note_on(96, 1, 110).end_of_track();
        // clang-format off
        cases.push_back({"eight strings folded, with the channel, special and chord lines",
                         testing::single(track).bytes(), {eight_string, "-f", "-l", "-s", "-h"},
                         "Track 1:\n" + block({"|------------10--|",
                                               "|V--------------V|",
                                               "|E--------------E|",
                                               "|L--2-----1-----L|",
                                               "|M--2-----2-----M|",
                                               "|---4-----2------|",
                                               "|---0------------|",
                                               "|------0--0------|",
                                               "....1..1..1..1....",
                                               ".......P..........",
                                               "....E.....B......."}),
                         "Track 1:\n" + block({"|------------10--|",
                                               "|V--------------V|",
                                               "|E--------------E|",
                                               "|L--2-----------L|",
                                               "|M--2-----6-----M|",
                                               "|---4-----7------|",
                                               "|---5-----7------|",
                                               "|---5--0--0------|",
                                               "....1..1..1..1....",
                                               ".......P..........",
                                               "....E.....B......."})});
        // clang-format on
    }
    return cases;
}

TEST(StringCount, GoldenTabsOfBothFingerings)
{
    for (const GoldenCase& c : golden_cases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> nearest = c.options;
        nearest.push_back("song.mid");
        std::vector<std::string> playable = c.options;
        playable.push_back("--fingering=playable");
        playable.push_back("song.mid");
        const testing::CliResult by_nearest = testing::run_on_bytes(nearest, c.midi);
        const testing::CliResult by_hand = testing::run_on_bytes(playable, c.midi);
        EXPECT_EQ(by_nearest.status, 0);
        EXPECT_EQ(by_hand.status, 0);
        EXPECT_EQ(tab_of(by_nearest.out), c.nearest + "\n");
        EXPECT_EQ(tab_of(by_hand.out), c.playable + "\n");
    }
}

} // namespace
} // namespace fretscribe
