// The rhythm rule at the edges of its weights: where staccato starts, where
// silence becomes a rest, when a quarter note's onsets are tuplets.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "score/rhythm.h"

namespace fretscribe {
namespace {

// 12 divisions a quarter note of 120 ticks: a division is 10 ticks.
PlayedNote played(std::uint64_t onset, std::uint64_t rounded_end, std::uint64_t next_onset, std::uint64_t ticks)
{
    PlayedNote note;
    note.onset = onset;
    note.rounded_end = rounded_end;
    note.next_onset = next_onset;
    note.quarter = 12;
    note.beat = 12;
    note.into_beat = onset % 12;
    note.sound = ticks * 12;
    note.fine = 120;
    return note;
}

struct NoteCase {
    std::string what;
    PlayedNote note;
    std::uint64_t end;
    bool staccato;
};

TEST(RhythmRule, WritesPlayedNotesAsPlainValues)
{
    constexpr std::uint64_t never = ~std::uint64_t{0};
    const std::vector<NoteCase> cases{
        {"sounding into the next onset: cut there", played(0, 9, 6, 90), 6, false},
        {"just under 70% of its eighth: staccato eighth", played(0, 3, 6, 41), 6, true},
        {"70% of its eighth: a plain eighth", played(0, 3, 6, 42), 6, false},
        {"70% of its quarter, ending off the grid: a plain quarter", played(0, 9, 12, 84), 12, false},
        {"under a beat of silence: part of the note", played(0, 3, 14, 30), 14, true},
        {"a beat of silence: a rest after its beat", played(0, 3, 15, 30), 12, true},
        {"an eighth in, before a rest: its eighth", played(6, 9, never, 20), 12, true},
        {"longer than its beat, before a rest: as it sounds", played(0, 15, 30, 150), 15, false},
    };
    for (const NoteCase& c : cases) {
        const WrittenNote written = written_note(c.note);
        EXPECT_EQ(written.end, c.end) << c.what;
        EXPECT_EQ(written.staccato, c.staccato) << c.what;
    }
}

TEST(RhythmRule, TupletsOnlyWhenTheyFitClearlyBetter)
{
    struct Case {
        GridMiss miss;
        bool tuplets;
    };
    // A quarter note is 1000 here: the straight grid must miss by over 30.
    const std::vector<Case> cases{
        {{80, 40, 1000, false}, true},  // half as far
        {{80, 41, 1000, false}, false}, // not quite
        {{80, 79, 1000, true}, true},   // closer, the beat before tuplets
        {{30, 0, 1000, false}, false},  // the straight grid barely misses
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tuplet_beat(c.miss), c.tuplets) << c.miss.straight << " " << c.miss.tuplet;
    }
}

} // namespace
} // namespace fretscribe
