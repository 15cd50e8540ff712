// Chord names of a column: the sounding pitch classes, worked out from the
// printed frets and the tuning without transposition, must equal one of the
// 48 chords exactly.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/globals.h"
#include "fingering/tunings.h"
#include "support/captured_run.h"
#include "support/expected.h"
#include "tablature/chord.h"
#include "tablature/fretboard.h"

namespace fretscribe {
namespace {

using testing::Frets;

TAB_NODE column(const Frets& frets, std::int16_t info = -1)
{
    TAB_NODE tn;
    tn.frets = testing::column_frets(frets);
    tn.info = info;
    return tn;
}

// The names by root (C to B) and shape (major, minor, seventh, minor seventh).
const std::array<std::array<std::string_view, 4>, 12> names_by_root{{
    {" C ", " Cm", " C7", "Cm7"},
    {" C#", "Cm#", "C#7", "Cm#7"},
    {" D ", " Dm", " D7", "Dm7"},
    {" D#", "Dm#", "D#7", "Dm#7"},
    {" E ", " Em", " E7", "Em7"},
    {" F ", " Fm", " F7", "Fm7"},
    {" F#", "Fm#", "F#7", "Fm#7"},
    {" G ", " Gm", " G7", "Gm7"},
    {" G#", "Gm#", "G#7", "Gm#7"},
    {" A ", " Am", " A7", "Am7"},
    {" A#", "Am#", "A#7", "Am#7"},
    {" B ", " Bm", " B7", "Bm7"},
}};

const std::array<std::vector<int>, 4> shape_intervals{{
    {0, 4, 7},
    {0, 3, 7},
    {0, 4, 7, 11},
    {0, 3, 7, 11},
}};

std::int16_t fret_for(int pitch_class, std::int16_t open)
{
    return static_cast<std::int16_t>(((pitch_class - open) % 12 + 12) % 12);
}

TEST(GetChord, NamesEveryChordOfTheTable)
{
    const StringVectors strings;
    for (std::size_t entry = 0; entry < 48; ++entry) {
        const int root = static_cast<int>(entry % 12);
        const std::size_t shape = entry / 12;
        SCOPED_TRACE(entry);
        // One pitch class per string from the top, and the root again, two
        // octaves lower, on the lowest string.
        Frets frets{-1, -1, -1, -1, -1, -1};
        std::size_t string = 0;
        for (const int interval : shape_intervals[shape]) {
            frets[string] = fret_for((root + interval) % 12, strings.orig_note_vect[string]);
            ++string;
        }
        frets[5] = fret_for(root, strings.orig_note_vect[5]);
        EXPECT_EQ(get_chord(column(frets), strings), names_by_root[static_cast<std::size_t>(root)][shape]);
    }
}

struct Named {
    const char* what;
    Frets frets;
    std::string_view name;
};

TEST(GetChord, OnlyTheExactSetOfPitchClassesHasAName)
{
    const StringVectors standard;
    const Named cases[] = {
        {"E C G E C", {0, 1, 0, 2, 3, -1}, " C "},
        {"C G E C", {-1, 1, 0, 2, 3, -1}, " C "},
        {"B G E C", {-1, 0, 0, 2, 3, -1}, " C7"},
        {"C D# G A# is no chord: sevenths are 11 above", {6, -1, 0, 1, 3, -1}, "   "},
        {"G D# C", {-1, -1, 0, 1, 3, -1}, " Cm"},
        {"C major and an extra D", {0, 1, 0, 0, 3, -1}, "   "},
        {"no string played", {-1, -1, -1, -1, -1, -1}, "   "},
        {"one note", {-1, -1, -1, -1, 3, -1}, "   "},
        {"two notes", {-1, -1, -1, 2, 3, -1}, "   "},
        {"one pitch class in three octaves", {0, -1, -1, 2, 7, 0}, "   "},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(get_chord(column(c.frets), standard), c.name);
    }

    // The label of the column plays no part.
    EXPECT_EQ(get_chord(column({0, 1, 0, 2, 3, -1}, -3), standard), " C ");
}

TEST(GetChord, WorksFromTheTuningWithoutTransposition)
{
    StringVectors drop_d;
    tune_dropd(drop_d);
    EXPECT_EQ(get_chord(column({2, 3, 2, 0, -1, 0}), drop_d), " D ");

    // A C major chord in the file, placed with -t 2, sounds D major on the guitar.
    testing::CapturedRun run;
    Program& g = run.g;
    for (auto& open : g.strings.note_vect) open = static_cast<std::int16_t>(open - 2);
    NearestHand hand;
    begin_line(hand);
    TAB_NODE tn;
    for (const int note : {60, 64, 67, 72, 76})
        insert_note(hand, g.settings, g.strings, tn, static_cast<std::int16_t>(note), ' ', 1);
    EXPECT_EQ(get_chord(tn, g.strings), " D ");
}

TEST(GetChord, PitchBelowZeroStillHasItsPitchClass)
{
    // Enough drop-D lowerings take the lowest string below note 0.
    StringVectors low;
    for (int i = 0; i < 27; ++i) tune_dropd(low);
    ASSERT_EQ(low.orig_note_vect[5], -2);
    StringVectors lower;
    for (int i = 0; i < 32; ++i) tune_dropd(lower);
    ASSERT_EQ(lower.orig_note_vect[5], -12);

    // -2 is A#, -1 is B, -12 is C.
    EXPECT_EQ(get_chord(column({-1, -1, 10, 0, -1, 0}), low), " A#");  // F D A#
    EXPECT_EQ(get_chord(column({-1, 7, 8, -1, -1, 1}), low), " B ");   // F# D# B
    EXPECT_EQ(get_chord(column({0, -1, 0, -1, -1, 0}), lower), " C "); // E G C
}

} // namespace
} // namespace fretscribe
