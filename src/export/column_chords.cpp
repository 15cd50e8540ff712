/*
 * Cuts a part's notes into columns wherever the column number changes. ColumnGatherer hands a
 * column over when the next one starts, so finish() must follow the last note; PartChordCount
 * counts each column as it closes, and plays_chords() closes the last.
 */
#include "export/column_chords.h"

#include <utility>

namespace fretscribe {

namespace {

constexpr std::int16_t drum_channel = 10; // General MIDI's, counted from 1

} // namespace

void ShownColumn::clear()
{
    pitches = ChordColumn{};
    frame.clear();
}

const ShownColumn* ColumnGatherer::add_note(const DocumentNote& note)
{
    const bool starts = !open_ || note.column != gathering_.number;
    const ShownColumn* complete = nullptr;
    if (starts) {
        if (open_) {
            // The returned pointer holds only until the next column completes, when the swap
            // reuses `done_`.
            std::swap(gathering_, done_);
            complete = &done_;
        }
        open_ = true;
        gathering_.clear();
        gathering_.number = note.column;
        gathering_.onset = note.onset;
    }
    // A note not shown still opens its column, which may therefore come back empty. Placements
    // count strings from 0, frames from 1.
    if (note.placement.why_not == NotShown::shown) {
        gathering_.pitches.add(note.pitch);
        gathering_.frame.push_back({static_cast<std::int8_t>(note.placement.string + 1), note.placement.fret});
    }
    return complete;
}

const ShownColumn* ColumnGatherer::finish()
{
    if (!open_) return nullptr;
    open_ = false;
    std::swap(gathering_, done_);
    return &done_;
}

void PartChordCount::add_note(const DocumentNote& note)
{
    // Drums sound no chords, however many strike at once: a drum track plays none.
    if (note.channel == drum_channel) return;
    if (!open_ || note.column != column_) {
        if (open_) count_.add_column(pitches_, rule_);
        open_ = true;
        column_ = note.column;
        pitches_ = ChordColumn{};
    }
    if (note.placement.why_not == NotShown::shown) pitches_.add(note.pitch);
}

bool PartChordCount::plays_chords()
{
    if (open_) count_.add_column(pitches_, rule_);
    open_ = false;
    return count_.plays_chords(rule_);
}

} // namespace fretscribe
