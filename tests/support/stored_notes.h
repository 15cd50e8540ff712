#pragma once
// A track's stored notes as plain values, to compare and print in tests.

#include <cstdint>
#include <ostream>
#include <vector>

#include "music/note_store.h"

namespace fretscribe::testing {

struct Note {
    std::uint32_t dt;
    int note;
    int channel;
    char special;
    bool operator==(const Note&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Note& n)
{
    return os << "{dt " << n.dt << ", note " << n.note << ", channel " << n.channel << ", '" << n.special << "'}";
}

// The notes in the order the store gives them back.
inline std::vector<Note> notes_of(const NoteStore& store)
{
    std::vector<Note> out;
    for (const stored_note n : store) out.push_back({n.dt, n.note, n.channel, n.special});
    return out;
}

} // namespace fretscribe::testing
