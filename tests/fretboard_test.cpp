// Where a note lands on the fretboard: open strings first, then the fret
// nearest the hand within reach, with octave folding, tunings and
// transposition, and the labels a column collects from its notes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/globals.h"
#include "fingering/tunings.h"
#include "support/captured_run.h"
#include "support/expected.h"
#include "tablature/fretboard.h"

namespace fretscribe {
namespace {

using testing::Frets;
constexpr Frets no_frets{-1, -1, -1, -1, -1, -1};

enum class Tuning { standard, drop_d, open_g };

// One run's state with the strings tuned and transposed as the options would leave them.
struct Board {
    testing::CapturedRun run;
    Program& g = run.g;
    NearestHand nearest;

    Board(Tuning tuning = Tuning::standard, std::int16_t transpose = 0, bool fold = false)
    {
        if (tuning == Tuning::drop_d) tune_dropd(g.strings);
        if (tuning == Tuning::open_g) tune_openg(g.strings);
        for (auto& open : g.strings.note_vect) open = static_cast<std::int16_t>(open - transpose);
        g.settings.fit_fret = fold ? 1 : 0;
        hand(3, 0);
    }

    void hand(std::int16_t string, std::int16_t fret)
    {
        nearest.last_string = string;
        nearest.last_fret = fret;
    }

    std::int16_t place(TAB_NODE& tn, int note, char special = ' ', std::int16_t channel = 1)
    {
        return insert_note(nearest, g.settings, g.strings, tn, static_cast<std::int16_t>(note), special, channel);
    }
};

struct PlacementCase {
    const char* what;
    Tuning tuning;
    std::int16_t transpose;
    bool fold;
    std::int16_t hand_string;
    std::int16_t hand_fret;
    int note;
    int string; // -1: not placed
    std::int16_t fret;
    std::int16_t info;
};

const PlacementCase placements[] = {
    // Nearest fret: k below the hand costs k, the hand's fret 1, k above k + 1.
    {"nearer fret beats lower strings", Tuning::standard, 0, false, 3, 0, 64, 3, 2, -1},
    {"next note measured from the moved hand", Tuning::standard, 0, false, 3, 2, 60, 4, 3, -1},
    {"equal distance: the higher-pitched string", Tuning::standard, 0, false, 3, 5, 78, 0, 2, -1},
    {"tie order ignores the hand's string", Tuning::standard, 0, false, 5, 5, 78, 0, 2, -1},
    {"the hand's own fret costs one", Tuning::standard, 0, false, 0, 7, 78, 1, 7, -1},
    {"open string beats the fret under the hand", Tuning::standard, 0, false, 1, 5, 76, 0, 0, -1},
    {"open string however far the hand", Tuning::standard, 0, false, 3, 12, 71, 1, 0, -1},

    // Reach: 19 frets down, 18 up, and frets 0 to 21 only.
    {"19 frets down is in reach", Tuning::standard, 0, false, 3, 21, 54, 5, 2, -1},
    {"20 frets down is out of reach", Tuning::standard, 0, false, 3, 21, 53, -1, 0, -3},
    {"18 frets up is in reach", Tuning::standard, 0, false, 3, 0, 94, 0, 18, -1},
    {"19 frets up is out of reach", Tuning::standard, 0, false, 3, 0, 95, -1, 0, -3},
    {"19 frets up from fret 1 is the hand's reach", Tuning::standard, 0, false, 3, 1, 95, 0, 19, -1},
    {"fret 21 is the last", Tuning::standard, 0, false, 3, 10, 97, 0, 21, -1},
    {"no fret 22 even with the hand at 21", Tuning::standard, 0, false, 3, 21, 98, -1, 0, -3},

    // Below and above the fretboard.
    {"below the lowest string", Tuning::standard, 0, false, 3, 0, 40, -1, 0, -2},
    {"one below the lowest string", Tuning::standard, 0, false, 3, 0, 51, -1, 0, -2},
    {"far above is unreachable, not low", Tuning::standard, 0, false, 3, 0, 120, -1, 0, -3},

    // Folding by octaves between note_vect[5] and note_vect[0] + 15.
    {"folded up onto the open low string", Tuning::standard, 0, true, 3, 0, 40, 5, 0, -1},
    {"one below folds up an octave", Tuning::standard, 0, true, 3, 0, 51, 3, 1, -1},
    {"folded down", Tuning::standard, 0, true, 3, 0, 100, 0, 12, -1},
    {"top of the range stays", Tuning::standard, 0, true, 3, 0, 91, 0, 15, -1},
    {"one above the range folds down", Tuning::standard, 0, true, 3, 0, 92, 0, 4, -1},
    {"folding does not promise a place", Tuning::standard, 0, true, 3, 21, 53, -1, 0, -3},

    // Transposition shifts the strings that placement sees.
    {"transposed by 2: frets move up", Tuning::standard, 2, false, 3, 0, 64, 3, 4, -1},
    {"transposed by 2: open top string is 74", Tuning::standard, 2, false, 3, 7, 74, 0, 0, -1},
    {"transposed by 2: 50 is playable", Tuning::standard, 2, false, 3, 0, 50, 5, 0, -1},
    {"transposed by 5: folding starts at 47", Tuning::standard, 5, true, 3, 0, 40, 4, 0, -1},
    {"transposed by -5: folding tops out at 96", Tuning::standard, -5, true, 3, 0, 100, 0, 7, -1},

    // Tunings.
    {"drop D: 50 is open", Tuning::drop_d, 0, false, 3, 9, 50, 5, 0, -1},
    {"drop D: 52 is fret 2", Tuning::drop_d, 0, false, 3, 0, 52, 5, 2, -1},
    {"drop D: 49 is below", Tuning::drop_d, 0, false, 3, 0, 49, -1, 0, -2},
    {"open G: 74 is the open top string", Tuning::open_g, 0, false, 3, 5, 74, 0, 0, -1},
};

void expect_placement(const PlacementCase& c, Board& board)
{
    board.hand(c.hand_string, c.hand_fret);
    TAB_NODE tn;
    const std::int16_t result = board.place(tn, c.note, 'A', 7);

    const bool placed = c.string >= 0;
    Frets frets = no_frets;
    if (placed) frets[static_cast<std::size_t>(c.string)] = c.fret;
    EXPECT_EQ(result, placed ? 1 : 0);
    EXPECT_EQ(tn.frets, testing::column_frets(frets));
    EXPECT_EQ(tn.info, c.info);
    EXPECT_EQ(tn.channel, placed ? 7 : -1);
    EXPECT_EQ(tn.special, 'A');
    EXPECT_EQ(board.nearest.last_string, placed ? c.string : c.hand_string);
    EXPECT_EQ(board.nearest.last_fret, placed ? c.fret : c.hand_fret);
}

TEST(InsertNote, PlacesEachNoteByTheHandAndTheStrings)
{
    for (const PlacementCase& c : placements) {
        SCOPED_TRACE(c.what);
        Board board(c.tuning, c.transpose, c.fold);
        expect_placement(c, board);
    }
}

// The printer keeps every placement it works out, and looks it up when the
// same note comes again from the same hand fret: the answer must not change,
// whatever else the printer placed in between.
TEST(InsertNote, KeptPlacementsAreTheSame)
{
    for (const PlacementCase& c : placements) {
        SCOPED_TRACE(c.what);
        Board board(c.tuning, c.transpose, c.fold);
        TAB_NODE scratch;
        for (int note = 0; note < 256; note += 7) {
            board.hand(c.hand_string, c.hand_fret);
            board.place(scratch, note);
        }
        expect_placement(c, board);
        expect_placement(c, board);
    }
}

TEST(InsertLabel, SetsOnlyInfoAndMark)
{
    const std::int16_t labels[] = {-4, -5, -6};
    for (const std::int16_t label : labels) {
        SCOPED_TRACE(label);
        Board board;
        TAB_NODE tn;
        ASSERT_EQ(board.place(tn, 64, ' ', 3), 1); // string 3, fret 2
        insert_label(tn, label, static_cast<char>(0xE9));
        EXPECT_EQ(tn.info, label);
        EXPECT_EQ(tn.special, -23); // the mark is a signed character
        EXPECT_EQ(tn.frets, testing::column_frets(Frets{-1, -1, -1, 2, -1, -1}));
        EXPECT_EQ(tn.channel, 3);
    }
}

TEST(InsertNote, NotesOfOneColumnShareIt)
{
    Board board;
    TAB_NODE chord;
    for (const int note : {60, 64, 67, 72, 76}) EXPECT_EQ(board.place(chord, note, ' ', 2), 1);
    EXPECT_EQ(chord.frets, testing::column_frets(Frets{0, 1, 0, 2, 3, -1}));
    EXPECT_EQ(chord.info, -1);

    // 64 goes to string 3 fret 2; 65 then finds string 3 fret 3 nearest and
    // takes the string over.
    Board other;
    TAB_NODE same_string;
    other.place(same_string, 64, 'C', 2);
    other.place(same_string, 65, 'P', 5);
    EXPECT_EQ(same_string.frets, testing::column_frets(Frets{-1, -1, -1, 3, -1, -1}));
    EXPECT_EQ(same_string.channel, 5);
    EXPECT_EQ(same_string.special, 'P');
}

struct ColumnCase {
    const char* what;
    std::vector<int> notes; // into one fresh column, in order
    std::int16_t info;
    Frets frets;
    std::int16_t channel;
};

TEST(InsertNote, FailureLabelsAndPlacedNotesInOneColumn)
{
    // 40 is below the lowest string (-2), 99 has no position (-3); each note
    // gets its index + 1 as channel, so the channel tells which note set it.
    const ColumnCase cases[] = {
        {"fret above 0 keeps an earlier -2", {40, 64}, -2, {-1, -1, -1, 2, -1, -1}, 2},
        {"fret above 0 keeps an earlier -3", {99, 64}, -3, {-1, -1, -1, 2, -1, -1}, 2},
        {"open string clears an earlier -2", {40, 62}, -1, {-1, -1, -1, 0, -1, -1}, 2},
        {"open string clears an earlier -3", {99, 76}, -1, {0, -1, -1, -1, -1, -1}, 2},
        {"-2 after a placed note", {64, 40}, -2, {-1, -1, -1, 2, -1, -1}, 1},
        {"-3 after a placed note", {64, 99}, -3, {-1, -1, -1, 2, -1, -1}, 1},
        {"-3 after -2", {40, 99}, -3, no_frets, -1},
        {"-2 after -3", {99, 40}, -2, no_frets, -1},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.what);
        Board board;
        TAB_NODE tn;
        std::int16_t channel = 1;
        for (const int note : c.notes) board.place(tn, note, ' ', channel++);
        EXPECT_EQ(tn.info, c.info);
        EXPECT_EQ(tn.frets, testing::column_frets(c.frets));
        EXPECT_EQ(tn.channel, c.channel);
    }
}

} // namespace
} // namespace fretscribe
