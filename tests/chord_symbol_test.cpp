// Chord symbols named from the pitches a column sounds, as a guitarist
// writes them over the shape, and their parts in MusicXML's <harmony>.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "score/chord_symbol.h"
#include "support/chord_shapes.h"

namespace fretscribe {
namespace {

using testing::shape_frets;
using testing::standard_tuning;

ChordColumn column_of(std::string_view shape, const std::vector<int>& tuning = standard_tuning)
{
    ChordColumn column;
    const std::vector<int> frets = shape_frets(shape);
    for (std::size_t string = 0; string < frets.size(); ++string) {
        if (frets[string] >= 0) column.add(tuning[string] + frets[string]);
    }
    return column;
}

// The symbol of the shape, "" for none.
std::string symbol_of(std::string_view shape, int fifths = 0, const std::vector<int>& tuning = standard_tuning)
{
    const std::optional<ChordName> chord = name_chord(column_of(shape, tuning));
    return chord ? chord_text(*chord, fifths) : "";
}

struct Voicing {
    std::string_view shape;
    std::string_view symbol;
};

void expect_symbols(const std::vector<Voicing>& voicings, int fifths = 0)
{
    for (const Voicing& voicing : voicings) {
        EXPECT_EQ(symbol_of(voicing.shape, fifths), voicing.symbol) << voicing.shape;
    }
}

TEST(ChordSymbol, OpenChords)
{
    expect_symbols({
        {"x32010", "C"},      {"320003", "G"},     {"320033", "G"},     {"xx0232", "D"},     {"xx0231", "Dm"},
        {"022000", "Em"},     {"x02210", "Am"},    {"022100", "E"},     {"x02220", "A"},     {"x32310", "C7"},
        {"320001", "G7"},     {"xx0212", "D7"},    {"020100", "E7"},    {"x02020", "A7"},    {"x02010", "Am7"},
        {"022030", "Em7"},    {"xx0211", "Dm7"},   {"x32000", "Cmaj7"}, {"xx0222", "Dmaj7"}, {"x02120", "Amaj7"},
        {"xx0233", "Dsus4"},  {"xx0230", "Dsus2"}, {"x02230", "Asus4"}, {"x02200", "Asus2"}, {"x02030", "A7sus4"},
        {"xx0213", "D7sus4"}, {"x32030", "Cadd9"}, {"x32033", "Cadd9"}, {"x02222", "A6"},    {"x02212", "Am6"},
        {"x02110", "AmMaj7"}, {"xx0101", "Ddim7"},
    });
}

TEST(ChordSymbol, BarreAndMovableChords)
{
    expect_symbols({
        {"133211", "F"},
        {"131211", "F7"},
        {"131111", "Fm7"},
        {"x35543", "Cm"},
        {"x35353", "C7"},
        {"x24432", "Bm"},
        {"x24442", "B"},
        {"x46654", "C#m"},
        {"x3434x", "Cm7b5"},
        {"x2343x", "Bdim"},
        {"x3211x", "Caug"},
        {"x32333", "C9"},
        {"x32433", "Cmaj9"},
        {"x31333", "Cm9"},
        {"x-10-12-12-12-10", "G"},
        {"8-10-10-9-8-8", "C"},
        {"x-x-10-12-12-12", "Cmaj7"},
    });
}

// Sevenths and ninths as guitarists play them, the fifth left out.
TEST(ChordSymbol, SeventhsWithoutTheirFifth)
{
    expect_symbols({
        {"x3x35x", "C7"},
        {"x3x45x", "Cmaj7"},
        {"x3x34x", "Cm7"},
        {"3x34xx", "G7"},
        {"x323xx", "C7"},
        {"x3233x", "C9"},
        {"x3243x", "Cmaj9"},
        {"x3133x", "Cm9"},
    });
}

// The lowest note is the bass: a chord over another of its notes is written
// over it, a set two roots name goes to the root in the bass, and a chord
// over a note outside it (D/G) or over its ninth (F/G) is the triad above
// written over that note.
TEST(ChordSymbol, InversionsAndSlashChords)
{
    expect_symbols({
        {"032010", "C/E"},
        {"x20003", "G/B"},
        {"200232", "D/F#"},
        {"332010", "C/G"},
        {"3x2210", "Am7/G"},
        {"xx2010", "C/E"},
        {"x32210", "Am/C"},
        {"x32213", "C6"},
        {"x03210", "Fmaj7/A"},
        {"x02210", "Am"},
        {"3x0232", "D/G"},
        {"xx0222", "Dmaj7"},
        {"x4x232", "Dmaj7/C#"},
        {"x30232", "D7/C"},
        {"3x3211", "F/G"},
        {"x-0-5-4-3-3", "G/A"},
    });
}

TEST(ChordSymbol, PowerChords)
{
    expect_symbols({
        {"355xxx", "G5"},
        {"x355xx", "C5"},
        {"13xxxx", "F5"},
        {"x02xxx", "A5"},
        {"022xxx", "E5"},
        {"x3x5xx", ""}, // an octave: one pitch class
        {"x33xxx", ""}, // C under F, a fourth: no power chord a player names
    });
}

// A symbol only where the notes name one: no guess at a cluster.
TEST(ChordSymbol, NoSymbolWithoutAName)
{
    expect_symbols({
        {"x3xxxx", ""}, // one note
        {"x32xxx", ""}, // a third
        {"x3300x", ""}, // C F G D: a suspended cluster
        {"033000", ""}, // E A D G B E: fourths
        {"x3456x", ""}, // chromatic
        {"xxxxxx", ""}, // nothing played
    });
}

TEST(ChordSymbol, OtherTunings)
{
    const std::vector<int> drop_d{38, 45, 50, 55, 59, 64};
    EXPECT_EQ(symbol_of("000232", 0, drop_d), "D");
    EXPECT_EQ(symbol_of("000xxx", 0, drop_d), "D5");
    const std::vector<int> bass{28, 33, 38, 43};
    EXPECT_EQ(symbol_of("3x04", 0, bass), "G");
}

// Black keys are sharps, or flats in a key of flats, as the notes are.
TEST(ChordSymbol, SpelledByTheKey)
{
    expect_symbols({{"x13331", "A#"}, {"x46654", "C#m"}, {"xx0331", "A#/D"}, {"244322", "F#"}}, 0);
    expect_symbols({{"x13331", "Bb"}, {"x46654", "Dbm"}, {"xx0331", "Bb/D"}, {"244322", "Gb"}}, -1);
    expect_symbols({{"x13331", "A#"}, {"244322", "F#"}}, 2);
}

TEST(ChordSymbol, HarmonyParts)
{
    struct Case {
        std::string_view shape;
        int fifths;
        SpelledClass root;
        std::string_view kind, text;
        std::optional<SpelledClass> bass;
        std::optional<int> degree;
    };
    const std::vector<Case> cases{
        {"x20003", 0, {'G', 0}, "major", "", SpelledClass{'B', 0}, std::nullopt},
        {"x13121", -2, {'B', -1}, "minor-seventh", "m7", std::nullopt, std::nullopt},
        {"2x221x", 0, {'F', 1}, "half-diminished", "m7b5", std::nullopt, std::nullopt},
        {"xx0213", 0, {'D', 0}, "suspended-fourth", "7sus4", std::nullopt, 7},
        {"x32030", 0, {'C', 0}, "major", "add9", std::nullopt, 9},
        {"355xxx", 0, {'G', 0}, "power", "5", std::nullopt, std::nullopt},
        {"x02110", 0, {'A', 0}, "major-minor", "mMaj7", std::nullopt, std::nullopt},
        {"xx0101", 0, {'D', 0}, "diminished-seventh", "dim7", std::nullopt, std::nullopt},
        {"x3211x", -3, {'C', 0}, "augmented", "aug", std::nullopt, std::nullopt},
        {"x3111x", -3, {'A', -1}, "major", "", SpelledClass{'C', 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ChordName> chord = name_chord(column_of(c.shape));
        ASSERT_TRUE(chord) << c.shape;
        const HarmonyParts parts = harmony_parts(*chord, c.fifths);
        EXPECT_EQ(parts.root.step, c.root.step) << c.shape;
        EXPECT_EQ(parts.root.alter, c.root.alter) << c.shape;
        EXPECT_EQ(parts.kind, c.kind) << c.shape;
        EXPECT_EQ(parts.text, c.text) << c.shape;
        ASSERT_EQ(parts.bass.has_value(), c.bass.has_value()) << c.shape;
        if (c.bass) {
            EXPECT_EQ(parts.bass->step, c.bass->step) << c.shape;
            EXPECT_EQ(parts.bass->alter, c.bass->alter) << c.shape;
        }
        ASSERT_EQ(parts.degree.has_value(), c.degree.has_value()) << c.shape;
        if (c.degree) {
            EXPECT_EQ(parts.degree->value, *c.degree) << c.shape;
            EXPECT_EQ(parts.degree->alter, 0) << c.shape;
            EXPECT_EQ(parts.degree->type, "add") << c.shape;
        }
    }
}

} // namespace
} // namespace fretscribe
