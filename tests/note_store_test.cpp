// A track's note store, four bytes a note: every delta time, channel and mark
// comes back as stored, long delta times included, in any mix.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "music/note_store.h"
#include "support/stored_notes.h"

namespace fretscribe {
namespace {

using testing::Note;
using testing::notes_of;

TEST(NoteStore, DeltaTimesOfEveryLengthComeBack)
{
    const std::vector<std::uint32_t> delta_times{0, 1, 0xFFFF, 0x10000, 0x1FFFF, 0xFFFFFFFF, 120, 0x0FFFFFFF, 0};
    NoteStore store;
    std::vector<Note> expected;
    for (std::size_t i = 0; i < delta_times.size(); ++i) {
        const auto note = static_cast<std::uint8_t>(40 + i);
        const auto channel = static_cast<std::uint8_t>(i % 2 == 0 ? 1 : 16);
        store.push_back(delta_times[i], note, channel);
        expected.push_back({delta_times[i], note, channel, ' '});
    }
    EXPECT_EQ(notes_of(store), expected);
    EXPECT_EQ(store.size(), delta_times.size());
}

TEST(NoteStore, MarksStayWithTheirNotes)
{
    NoteStore store;
    std::vector<Note> expected;
    std::vector<atom_node*> atoms;
    // Every mark, on notes with short and long delta times, then a mark replaced.
    for (const char mark : {' ', 'A', 'C', 'P', 'V', 'W'}) {
        const std::uint32_t dt = mark == 'C' || mark == 'W' ? 70000U : 240U;
        atom_node& atom = store.push_back(dt, 60, 5);
        atom.set_special(mark);
        EXPECT_EQ(atom.channel(), 5);
        expected.push_back({dt, 60, 5, mark});
        atoms.push_back(&atom);
    }
    atoms[1]->set_special('P');
    expected[1].special = 'P';
    EXPECT_EQ(notes_of(store), expected);
}

TEST(NoteStore, ManyNotesWithScatteredLongDeltaTimes)
{
    // Enough notes to fill several blocks, one in every 97 with a long delta time.
    NoteStore store;
    std::vector<Note> expected;
    for (std::uint32_t i = 0; i < 40000; ++i) {
        const std::uint32_t dt = i % 97 == 0 ? 0x10000U * (i % 5 + 1) + i : i % 480;
        const auto channel = static_cast<std::uint8_t>(i % 16 + 1);
        store.push_back(dt, static_cast<std::uint8_t>(i), channel);
        expected.push_back({dt, static_cast<int>(i & 0xFF), channel, ' '});
    }
    EXPECT_EQ(notes_of(store), expected);
}

} // namespace
} // namespace fretscribe
