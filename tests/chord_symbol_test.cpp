// Chord symbols named from the pitches a column sounds, as a guitarist
// writes them over the shape, and their parts in MusicXML's <harmony>.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "score/chord_symbol.h"
#include "support/chord_shapes.h"
#include "tabcheck/json_value.h"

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
        {"x32210", "C6"}, // the fifth left out, as chord books write it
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
    expect_symbols({{"x13331", "Bb"},
                    {"x46654", "C#m"},
                    {"xx0331", "Bb/D"},
                    {"244322", "F#"},
                    {"x68886", "Eb"},
                    {"466544", "Ab"}},
                   0);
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

// A chord book's voicings (chords-db, beside the project): every voicing of
// a kind named here whose lowest note is the book's bass is named as the book
// names it, but for the few whose notes are not the chord the book says.
TEST(ChordSymbol, AChordBooksVoicings)
{
    const std::vector<std::string> book_errors{
        "Adim [3 1 x 2 1 x ]@3 named nothing",   // A C B D
        "Baug [x 3 2 1 1 0 ]@12 named EmMaj7/B", // the open E too
        "Bb6 [x 4 2 2 1 x ]@10 named F#m/Bb",    // Bb Db F# A
        "C9 [2 4 2 1 2 4 ]@7 named Gm/C",        // C G Bb D: no third
        "C#aug [x 4 4 4 2 2 ]@1 named C#7sus4",  // C# F# B
        "Dmaj9 [x 2 1 3 1 x ]@4 named nothing",  // D F# C# D#
        "Dmmaj7 [x 4 2 1 1 0 ]@2 named nothing", // the open E too: a ninth
        "F/A [3 1 1 3 4 0 ]@3 named Fmaj7/A",    // the open E too
    };
    std::ifstream in(HUMAN_TAB_DIR "/chords/chords-db-guitar.json");
    ASSERT_TRUE(in.good()) << "no chord book at " HUMAN_TAB_DIR;
    std::ostringstream text;
    text << in.rdbuf();
    const tabcheck::JsonValue book = tabcheck::parse_json(text.str());
    const std::map<std::string, ChordKind> kinds{
        {"major", ChordKind::major},
        {"minor", ChordKind::minor},
        {"dim", ChordKind::diminished},
        {"dim7", ChordKind::diminished_seventh},
        {"sus2", ChordKind::sus2},
        {"sus4", ChordKind::sus4},
        {"7sus4", ChordKind::seventh_sus4},
        {"aug", ChordKind::augmented},
        {"6", ChordKind::sixth},
        {"7", ChordKind::seventh},
        {"9", ChordKind::ninth},
        {"maj7", ChordKind::major_seventh},
        {"maj9", ChordKind::major_ninth},
        {"m6", ChordKind::minor_sixth},
        {"m7", ChordKind::minor_seventh},
        {"m7b5", ChordKind::half_diminished},
        {"m9", ChordKind::minor_ninth},
        {"mmaj7", ChordKind::minor_major_seventh},
        {"add9", ChordKind::add9},
    };
    const std::map<std::string, int> classes{{"C", 0},  {"C#", 1}, {"Db", 1},  {"D", 2},   {"D#", 3}, {"Eb", 3},
                                             {"E", 4},  {"F", 5},  {"F#", 6},  {"Gb", 6},  {"G", 7},  {"G#", 8},
                                             {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}};
    int named = 0;
    std::vector<std::string> misnamed;
    for (const auto& [key, chords] : book["chords"].object()) {
        for (const tabcheck::JsonValue& chord : chords.array()) {
            const std::string& suffix = chord["suffix"].text();
            // A slash chord of the book: "/E" is a major chord over E, "m/B" a minor one over B.
            const std::size_t slash = suffix.find('/');
            const std::string kind = slash == std::string::npos ? suffix
                                     : slash == 0               ? "major"
                                                                : suffix.substr(0, slash);
            if (kinds.count(kind) == 0) continue;
            const int root = classes.at(chord["key"].text());
            const int bass = slash == std::string::npos ? root : classes.at(suffix.substr(slash + 1));
            const ChordName expected{static_cast<std::uint8_t>(root), static_cast<std::uint8_t>(bass),
                                     kinds.at(kind)};
            for (const tabcheck::JsonValue& position : chord["positions"].array()) {
                ChordColumn column;
                for (const tabcheck::JsonValue& pitch : position["midi"].array()) {
                    column.add(static_cast<int>(pitch.number()));
                }
                // Where the book's bass is not the lowest note, or not a
                // note of its chord (A/F#), the notes have other names as
                // good (F#m7): the book's name is one reading, not the one.
                const int lowest = (column.lowest % 12 + 12) % 12;
                const int third = kinds.at(kind) == ChordKind::minor ? 3 : 4;
                const int over = (bass - root + 12) % 12;
                if (lowest != bass || (over != 0 && over != third && over != 7)) continue;
                const std::optional<ChordName> name = name_chord(column);
                ++named;
                // A diminished seventh or an augmented chord has each of its
                // notes for a root: the bass names it.
                const bool symmetric =
                    expected.kind == ChordKind::diminished_seventh || expected.kind == ChordKind::augmented;
                if (name && (name == expected || (symmetric && name->kind == expected.kind))) continue;
                std::string frets;
                for (const tabcheck::JsonValue& fret : position["frets"].array()) {
                    frets += (fret.number() < 0 ? "x" : std::to_string(static_cast<int>(fret.number()))) + " ";
                }
                misnamed.push_back(chord["key"].text() + suffix + " [" + frets + "]@" +
                                   std::to_string(static_cast<int>(position["baseFret"].number())) + " named " +
                                   (name ? chord_text(*name, 0) : std::string("nothing")));
            }
        }
    }
    EXPECT_GT(named, 600);
    EXPECT_EQ(misnamed, book_errors);
}

} // namespace
} // namespace fretscribe
