#include "fingering/nearest.h"

namespace fretscribe {

namespace {

constexpr std::int32_t reach = 19; // the farthest a placement may lie from the hand

// How far the hand moves to fret f: a fret k below the hand costs k, the hand's
// own fret costs 1 and a fret k above it costs k + 1, as the widening search
// around the hand reaches one fret further down than up.
std::int32_t hand_distance(std::int32_t last_fret, std::int32_t f)
{
    return f < last_fret ? last_fret - f : f - last_fret + 1;
}

Placement placed(std::size_t string, std::int32_t fret)
{
    return {static_cast<std::int8_t>(string), static_cast<std::int8_t>(fret)};
}

// What a column shows once its notes are in: each string's fret and whether
// a failure marks it, as insert_note leaves a column of the tab.
struct ColumnShows {
    std::array<std::int8_t, 6> frets{-1, -1, -1, -1, -1, -1};
    bool marked = false;
};

NotShown failure_of(std::int8_t code)
{
    return code == Placement::below_lowest_string ? NotShown::below_lowest_string : NotShown::out_of_reach;
}

// A column's notes, [first, notes.end()), as the column shows them.
void settle_column(std::vector<NotePlacement>& notes, std::size_t first, const ColumnShows& column)
{
    for (std::size_t i = first; i < notes.size(); ++i) {
        NotePlacement& note = notes[i];
        if (note.why_not != NotShown::shown) continue;
        if (column.marked) {
            note.why_not = NotShown::column_marked;
        } else if (column.frets[static_cast<std::size_t>(note.string)] != note.fret) {
            note.why_not = NotShown::string_taken;
        }
        if (note.why_not != NotShown::shown) note.string = note.fret = -1;
    }
    mark_unisons(notes, first);
}

} // namespace

// Kept out of line: insert_note, which a run calls for every note, calls it
// only for a placement its table does not hold yet.
[[gnu::noinline]] Placement choose_placement(std::int32_t note, std::int32_t hand_fret, const Settings& settings,
                                             const StringVectors& strings)
{
    const auto& note_vect = strings.note_vect;
    std::int32_t pitch = note;
    if (settings.fit_fret) {
        pitch = folded_pitch(pitch, strings);
    } else if (pitch < note_vect[5]) {
        return {Placement::below_lowest_string, 0};
    }

    // An open string wins over every fretted position.
    for (std::size_t i = 0; i < note_vect.size(); ++i) {
        if (note_vect[i] == pitch) return placed(i, 0);
    }

    // The nearest fret to the hand; on equal distance the higher-pitched string.
    Placement best{Placement::out_of_reach, 0};
    std::int32_t best_distance = reach + 1;
    for (std::size_t st = 0; st < note_vect.size(); ++st) {
        const std::int32_t fret = pitch - note_vect[st];
        if (fret < 0 || fret > highest_fret) continue;
        const std::int32_t distance = hand_distance(hand_fret, fret);
        if (distance < best_distance) {
            best_distance = distance;
            best = placed(st, fret);
        }
    }
    return best;
}

void place_track_nearest(PlacementTable& table, std::int16_t& hand_fret, const Settings& settings,
                         const StringVectors& strings, const NoteStore& notes, TrackPlacement& placement)
{
    std::vector<NotePlacement>& placed_notes = placement.notes;
    placed_notes.clear();
    placed_notes.reserve(notes.size());
    placement.not_shown = 0;
    ColumnShows column;
    std::size_t column_start = 0;
    for (const stored_note note : notes) {
        if (note.dt != 0 && !placed_notes.empty()) {
            settle_column(placed_notes, column_start, column);
            column = ColumnShows{};
            column_start = placed_notes.size();
        }
        const Placement where = planned_placement(table, note.note, hand_fret, settings, strings);
        NotePlacement placed_note;
        if (where.string < 0) {
            placed_note.why_not = failure_of(where.string);
            column.marked = true;
        } else {
            placed_note.string = where.string;
            placed_note.fret = where.fret;
            column.frets[static_cast<std::size_t>(where.string)] = where.fret;
            hand_fret = where.fret;
            // An open string marks the column played whatever it held; a
            // fretted note leaves an earlier failure mark in place.
            if (where.fret == 0) column.marked = false;
        }
        placed_notes.push_back(placed_note);
    }
    if (!placed_notes.empty()) settle_column(placed_notes, column_start, column);
    for (const NotePlacement& placed_note : placed_notes)
        placement.not_shown += placed_note.why_not != NotShown::shown && placed_note.why_not != NotShown::unison;
}

} // namespace fretscribe
