// The diagram of a shape the tab plays: the part's strings, four frets or
// the shape's span, the fret at the top when the shape sits up the neck, and
// a note for each string played (strings not played have none: muted).

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "score/chord_diagram.h"
#include "support/chord_shapes.h"

namespace fretscribe {
namespace {

// The shape's notes as the tab numbers strings: 1 the highest.
std::vector<FrameNote> played(std::string_view shape)
{
    const std::vector<int> frets = testing::shape_frets(shape);
    std::vector<FrameNote> notes;
    for (std::size_t i = 0; i < frets.size(); ++i) {
        if (frets[i] >= 0)
            notes.push_back({static_cast<std::int8_t>(frets.size() - i), static_cast<std::int8_t>(frets[i])});
    }
    return notes;
}

std::vector<FrameNote> notes_of(const ChordDiagram& diagram)
{
    return {diagram.notes().begin(), diagram.notes().end()};
}

TEST(ChordDiagram, Shapes)
{
    struct Case {
        std::string_view shape;
        int frets, first_fret;
        std::vector<FrameNote> notes; // the lowest string first
    };
    const std::vector<Case> cases{
        // At the nut: open strings are circles, x strings have no note.
        {"x32010", 4, 1, {{5, 3}, {4, 2}, {3, 0}, {2, 1}, {1, 0}}},
        {"320003", 4, 1, {{6, 3}, {5, 2}, {4, 0}, {3, 0}, {2, 0}, {1, 3}}},
        {"133211", 4, 1, {{6, 1}, {5, 3}, {4, 3}, {3, 2}, {2, 1}, {1, 1}}},
        {"xx0234", 4, 1, {{4, 0}, {3, 2}, {2, 3}, {1, 4}}},
        // Up the neck, from the lowest fretted note.
        {"x35553", 4, 3, {{5, 3}, {4, 5}, {3, 5}, {2, 5}, {1, 3}}},
        {"577655", 4, 5, {{6, 5}, {5, 7}, {4, 7}, {3, 6}, {2, 5}, {1, 5}}},
        {"x-x-10-12-12-12", 4, 10, {{4, 10}, {3, 12}, {2, 12}, {1, 12}}},
        // Open strings under a high shape keep their circles.
        {"0-7-x-x-x-9", 4, 7, {{6, 0}, {5, 7}, {1, 9}}},
        // Wider than four frets: the span.
        {"8-x-x-x-x-12", 5, 8, {{6, 8}, {1, 12}}},
        {"1xxxx6", 6, 1, {{6, 1}, {1, 6}}},
    };
    for (const Case& c : cases) {
        const ChordDiagram diagram = diagram_of(played(c.shape), 6);
        EXPECT_EQ(diagram.strings, 6) << c.shape;
        EXPECT_EQ(diagram.frets, c.frets) << c.shape;
        EXPECT_EQ(diagram.first_fret, c.first_fret) << c.shape;
        EXPECT_EQ(notes_of(diagram), c.notes) << c.shape;
    }
}

TEST(ChordDiagram, TheNotesOfAnyOrderComeLowestStringFirst)
{
    const std::vector<FrameNote> notes{{1, 0}, {3, 0}, {2, 1}, {5, 3}, {4, 2}};
    EXPECT_EQ(notes_of(diagram_of(notes, 6)), (std::vector<FrameNote>{{5, 3}, {4, 2}, {3, 0}, {2, 1}, {1, 0}}));
}

// The part's count of strings, not six: a bass, a seven-string.
TEST(ChordDiagram, StringsOfThePart)
{
    const ChordDiagram bass = diagram_of(std::vector<FrameNote>{{4, 3}, {3, 5}, {2, 5}}, 4);
    EXPECT_EQ(bass.strings, 4);
    EXPECT_EQ(bass.first_fret, 3);
    const ChordDiagram seven = diagram_of(std::vector<FrameNote>{{7, 0}, {6, 2}, {1, 0}}, 7);
    EXPECT_EQ(seven.strings, 7);
    EXPECT_EQ(notes_of(seven), (std::vector<FrameNote>{{7, 0}, {6, 2}, {1, 0}}));
}

// A string twice keeps its first note; strings the part lacks are left out.
TEST(ChordDiagram, OneNoteAString)
{
    const ChordDiagram diagram = diagram_of(std::vector<FrameNote>{{2, 1}, {2, 8}, {7, 3}, {0, 2}, {3, 0}}, 6);
    EXPECT_EQ(notes_of(diagram), (std::vector<FrameNote>{{3, 0}, {2, 1}}));
    EXPECT_EQ(diagram.first_fret, 1);
    EXPECT_EQ(diagram.frets, 4);
}

} // namespace
} // namespace fretscribe
