#pragma once
// The chords of a part's columns, from its notes as the documents take them:
// each column's shown notes gathered for its symbol and diagram, and a pass
// of its own that counts whether the part plays chords at all.

#include <cstdint>
#include <vector>

#include "export/document_model.h"
#include "score/chord_changes.h"
#include "score/chord_diagram.h"
#include "score/chord_symbol.h"

namespace fretscribe {

// The notes a column of the tab shows.
struct ShownColumn {
    std::uint32_t number = 0;
    std::uint64_t onset = 0; // in ticks
    ChordColumn pitches;
    std::vector<FrameNote> frame; // string 1 the highest

    void clear();
};

// Gathers a part's notes, in the track's order, column by column.
class ColumnGatherer {
public:
    // The column complete before `note`'s, when `note` starts a new one.
    const ShownColumn* add_note(const DocumentNote& note);
    // The last column, once; then none.
    const ShownColumn* finish();

private:
    bool open_ = false;
    ShownColumn gathering_, done_;
};

// Whether a part plays chords, counted from all its notes before a document
// writes them (it takes them as the writers do); notes on the drums' channel
// count for nothing.
class PartChordCount {
public:
    void add_note(const DocumentNote& note);
    bool plays_chords();

private:
    ChordSymbolRule rule_;
    bool open_ = false;
    std::uint32_t column_ = 0;
    ChordColumn pitches_; // of the column counted
    ChordPartCount count_;
};

} // namespace fretscribe
