#include "fingering/nearest_track.h"

#include <cstddef>
#include <span>
#include <vector>

#include "fingering/tab_lines.h"

namespace fretscribe {

namespace {

// Told each note's placement as the hand makes it; a column's notes are
// settled when the layout leaves the column, once what it shows is final.
class ColumnSettler {
public:
    explicit ColumnSettler(std::vector<NotePlacement>& notes) : notes_(notes) {}

    void placed(std::int16_t string, std::int16_t fret)
    {
        notes_.push_back({static_cast<std::int8_t>(string), static_cast<std::int8_t>(fret), NotShown::shown});
    }

    void failed(const ColumnFrets& column)
    {
        const NotShown why =
            column.info == column_label::below_lowest_string ? NotShown::below_lowest_string : NotShown::out_of_reach;
        notes_.push_back({-1, -1, why});
    }

    // A column's first note goes into a blank column (the layout moves on
    // from an occupied one), so a column of one note shows what the hand
    // made of it, and holds no unison.
    void settle(const ColumnFrets& column)
    {
        if (notes_.size() - column_start_ > 1) settle_chord(column);
        column_start_ = notes_.size();
    }

private:
    void settle_chord(const ColumnFrets& column)
    {
        const std::span<NotePlacement> chord = std::span(notes_).subspan(column_start_);
        for (NotePlacement& placed : chord) {
            if (placed.why_not != NotShown::shown) continue;
            if (column.info != column_label::played) {
                placed.why_not = NotShown::column_marked;
            } else if (column.frets[static_cast<std::size_t>(placed.string)] != placed.fret) {
                placed.why_not = NotShown::string_taken;
            }
            if (placed.why_not != NotShown::shown) placed.string = placed.fret = -1;
        }
        mark_unisons(chord);
    }

    std::vector<NotePlacement>& notes_;
    std::size_t column_start_ = 0; // the first note of the column at hand
};

// The line as the classic fingering follows it: the column at hand alone,
// as its notes are settled before the layout leaves it.
class UnprintedLine {
public:
    UnprintedLine(NearestHand& hand, ColumnSettler& settler) : hand_(hand), settler_(settler) {}

    ColumnFrets& column() { return column_; }

    bool occupied() const { return column_.info != column_label::empty; }
    void put_label(std::int16_t label, char) { column_.info = label; }
    void moved()
    {
        settler_.settle(column_);
        column_ = ColumnFrets{};
    }
    void start_line()
    {
        column_ = ColumnFrets{};
        begin_line(hand_);
    }
    void end_line() { settler_.settle(column_); }
    Output* trace() const { return nullptr; }

private:
    NearestHand& hand_;
    ColumnSettler& settler_;
    ColumnFrets column_;
};

} // namespace

void place_track(NearestHand& hand, const Settings& settings, const StringVectors& strings, std::uint32_t division,
                 const NoteStore& notes, TrackPlacement& placement)
{
    placement.notes.clear();
    placement.not_shown = 0;
    if (notes.empty()) return;
    placement.notes.reserve(notes.size());
    ColumnSettler settler(placement.notes);
    UnprintedLine line(hand, settler);
    LineCursor cursor;
    tab_lines::lay_out_columns(cursor, settings, line, [&] {
        for (const stored_note note : notes) {
            tab_lines::lay_out_note(cursor, settings, line, division, note.note, note.special, note.dt, [&] {
                if (place_nearest(hand, line.column(), note.note, settings, strings)) {
                    settler.placed(hand.last_string, hand.last_fret);
                } else {
                    settler.failed(line.column());
                }
            });
        }
    });
    placement.not_shown = notes_not_shown(placement.notes);
}

} // namespace fretscribe
