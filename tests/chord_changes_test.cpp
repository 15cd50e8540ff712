// When a part shows chord symbols: a part that plays chords shows one at
// each chord change, and nothing between; a part of single notes shows none.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "score/chord_changes.h"
#include "support/chord_shapes.h"

namespace fretscribe {
namespace {

// A shape in standard tuning, or a single note written as a MIDI number.
ChordColumn column_of(std::string_view shape)
{
    ChordColumn column;
    if (shape.size() < 6) {
        column.add(std::stoi(std::string(shape)));
        return column;
    }
    const std::vector<int> frets = testing::shape_frets(shape);
    for (std::size_t i = 0; i < frets.size(); ++i) {
        if (frets[i] >= 0) column.add(testing::standard_tuning[i] + frets[i]);
    }
    return column;
}

// The symbol each column shows, "" where none.
std::vector<std::string> shown(const std::vector<std::string_view>& columns, bool plays_chords = true)
{
    ChordChanges changes(plays_chords);
    std::vector<std::string> symbols;
    for (const std::string_view shape : columns) {
        const std::optional<ChordName> change = changes.change_at(column_of(shape));
        symbols.push_back(change ? chord_text(*change, 0) : "");
    }
    return symbols;
}

TEST(ChordChanges, OneSymbolAChange)
{
    EXPECT_EQ(shown({"x32010", "x32010", "320003", "320003", "x02210", "133211", "133211"}),
              (std::vector<std::string>{"C", "", "G", "", "Am", "F", ""}));
}

// A bass note, a passing note, a third and a cluster leave the chord as it
// was; the same chord over another bass is a change.
TEST(ChordChanges, NotesBetweenChordsNeitherShowNorEndOne)
{
    EXPECT_EQ(shown({"x32010", "48", "xx2010", "x3xxxx", "x3300x", "x32010", "320003"}),
              (std::vector<std::string>{"C", "", "C/E", "", "", "C", "G"}));
    EXPECT_EQ(shown({"x32010", "52", "x32xxx", "x32010"}), (std::vector<std::string>{"C", "", "", ""}));
}

TEST(ChordChanges, APartOfNoChordsShowsNone)
{
    EXPECT_EQ(shown({"x32010", "320003"}, false), (std::vector<std::string>{"", ""}));
}

// Whether a part plays chords, from its columns with notes shown.
TEST(ChordChanges, APartPlaysChords)
{
    struct Case {
        std::string_view what;
        std::vector<std::string_view> columns;
        bool plays_chords;
    };
    const std::vector<std::string_view> melody{"52", "53", "55", "57", "55", "53", "52", "50"};
    const auto with = [&](std::vector<std::string_view> columns, std::vector<std::string_view> more) {
        columns.insert(columns.end(), more.begin(), more.end());
        return columns;
    };
    const std::vector<Case> cases{
        {"strummed", {"x32010", "x32010", "320003", "x02210"}, true},
        {"power chords", {"355xxx", "x355xx", "577xxx", "355xxx"}, true},
        {"chords and a bass line", with(melody, {"x32010", "320003", "x02210", "xx0232"}), true},
        {"a melody with three chords", with(melody, {"x32010", "320003", "x02210"}), false},
        {"a melody", melody, false},
        {"a melody with one chord", with(melody, {"x32010"}), false},
        {"a long melody with four chords",
         with(with(with(melody, melody), melody), {"x32010", "320003", "x02210", "xx0232"}), false},
        {"a melody of thirds", {"x32xxx", "xx20xx", "x32xxx"}, false},
        {"no notes", {}, false},
    };
    const ChordSymbolRule rule;
    for (const Case& c : cases) {
        ChordPartCount count;
        for (const std::string_view shape : c.columns) count.add_column(column_of(shape), rule);
        EXPECT_EQ(count.plays_chords(rule), c.plays_chords) << c.what;
    }
}

} // namespace
} // namespace fretscribe
