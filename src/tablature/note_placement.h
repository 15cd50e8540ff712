#pragma once
// Where the tab put each note of a track, worked out note by note as it is
// printed, for the document exports: the string and fret a note shows at, or
// why it shows at none.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tablature/printer_state.h"

namespace fretscribe {

enum class NotShown : std::uint8_t {
    shown,
    below_lowest_string, // the note lies below the lowest string (not folded)
    out_of_reach,        // no string reaches it
    column_marked,       // it was placed, but its column shows the failure mark of another note
    string_taken,        // a later note of its column took its string
    hand_full,           // the whole-track fingering had no string for it within the hand
};

// Kept for every note of a track, so small: its column is where the time
// before it is not 0, as the printers lay columns out.
struct NotePlacement {
    std::int8_t string = -1; // 0 is the highest string; -1: none
    std::int8_t fret = -1;
    NotShown why_not = NotShown::shown;
};

// Told each note's placement as the printer makes it, with the column as the
// note left it; a column's notes are settled once the next column starts,
// when what the column shows is final.
class PlacementRecorder {
public:
    explicit PlacementRecorder(std::vector<NotePlacement>& placements) : placements_(placements)
    {
        placements_.clear();
    }

    // A note's turn; `dt`, the time before it, starts a new column when not 0.
    void next_note(std::uint32_t dt)
    {
        if (dt != 0) settle();
    }

    void placed(const TAB_NODE& column, int string, int fret, NotShown why_not)
    {
        NotePlacement placement;
        placement.string = static_cast<std::int8_t>(string);
        placement.fret = static_cast<std::int8_t>(fret);
        placement.why_not = why_not;
        placements_.push_back(placement);
        last_ = column;
    }

    // After the track's last note.
    void finish() { settle(); }

private:
    void settle()
    {
        for (std::size_t i = column_start_; i < placements_.size(); ++i) {
            NotePlacement& placement = placements_[i];
            if (placement.why_not != NotShown::shown) continue;
            if (last_.info != column_label::played) {
                placement.why_not = NotShown::column_marked;
            } else if (last_.frets[static_cast<std::size_t>(placement.string)] != placement.fret) {
                placement.why_not = NotShown::string_taken;
            }
            if (placement.why_not != NotShown::shown) placement.string = placement.fret = -1;
        }
        column_start_ = placements_.size();
    }

    std::vector<NotePlacement>& placements_;
    std::size_t column_start_ = 0;
    TAB_NODE last_;
};

// Why a note that failed shows at no string, from the label its column took.
inline NotShown failure_of(std::int16_t label)
{
    return label == column_label::below_lowest_string ? NotShown::below_lowest_string : NotShown::out_of_reach;
}

} // namespace fretscribe
