#pragma once
// How a track's notes fall into the tab's columns, bar columns and lines,
// whichever fingering chose their strings. The printer lays its lines out
// through this; so does the classic fingering without printing them, as its
// hand starts each line afresh.

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "base/output.h"
#include "base/settings.h"
#include "fingering/placement.h"
#include "fingering/tab_column.h"

namespace fretscribe {

// The most columns a line holds (-c).
inline constexpr std::size_t tab_capacity = 50;

// Where the layout stands: the column at hand in the line, and the ticks
// since the last bar.
struct LineCursor {
    std::int16_t column = 0;
    std::uint32_t ticks = 0;
};

namespace tab_lines {

// The columns are laid into a Sheet, which says whether the column at hand
// holds anything and takes a label into it, is told when the cursor moves
// on to a blank column, when a line starts (all its columns blank) and when
// one ends (its columns final), and gives where a note's trace goes (none:
// nullptr).
template <typename Sheet>
concept LineSheet = requires(Sheet& sheet, const Sheet& seen, std::int16_t label, char mark)
{
    {
        seen.occupied()
        } -> std::same_as<bool>;
    sheet.put_label(label, mark);
    sheet.moved();
    sheet.start_line();
    sheet.end_line();
    {
        seen.trace()
        } -> std::same_as<Output*>;
};

template <LineSheet Sheet>
inline void start_line(LineCursor& cursor, Sheet& sheet)
{
    cursor.column = 0;
    sheet.start_line();
}

// Moves to the next column; a full line is ended and the next one begun.
// Returns false when that started a new line.
template <LineSheet Sheet>
inline bool next_column(LineCursor& cursor, const Settings& settings, Sheet& sheet)
{
    cursor.column = static_cast<std::int16_t>(cursor.column + 1);
    if (cursor.column != settings.tab_line_count) [[likely]] {
        sheet.moved();
        return true;
    }
    sheet.end_line();
    start_line(cursor, sheet);
    return false;
}

// Takes one note of a track: a bar column first when a bar has passed, a new
// column unless the note joins the one before, then place() puts the note
// into the column at hand.
template <LineSheet Sheet, typename Place>
inline void lay_out_note(LineCursor& cursor, const Settings& settings, Sheet& sheet, std::uint32_t division,
                         std::int16_t note, char special, std::uint32_t dt, Place place)
{
    Output* const trace = sheet.trace();
    if (trace != nullptr) {
        trace->format<"Note = %d, DT = %ld.\n">(note, dt);
        trace->format<"current_ticks before: %ld.\n">(cursor.ticks);
    }

    const std::uint32_t bar_length = 4U * division;
    const std::uint32_t ticks = cursor.ticks + dt;
    if (bar_length != 0 && ticks >= bar_length) {
        // One bar column however many bars the gap spans; none before a track's first note.
        if (sheet.occupied() && next_column(cursor, settings, sheet))
            sheet.put_label(column_label::bar_line, special);
        cursor.ticks = ticks % bar_length;
    } else {
        cursor.ticks = ticks;
    }
    if (trace != nullptr) trace->format<"current_ticks after: %ld.\n">(cursor.ticks);

    if (!joins_column(dt) && sheet.occupied()) next_column(cursor, settings, sheet);
    place();
}

// Lays out a track that has notes: the opening margin, the columns
// walk_notes() lays out, and the closing margin.
template <LineSheet Sheet, typename WalkNotes>
inline void lay_out_columns(LineCursor& cursor, const Settings& settings, Sheet& sheet, WalkNotes walk_notes)
{
    start_line(cursor, sheet);
    cursor.ticks = 0;
    sheet.put_label(column_label::track_start, ' ');
    cursor.column = 1; // a line holds ten columns at least
    sheet.moved();
    walk_notes();
    next_column(cursor, settings, sheet);
    sheet.put_label(column_label::track_end, ' ');
    cursor.column = static_cast<std::int16_t>(cursor.column + 1);
    sheet.end_line();
}

} // namespace tab_lines

} // namespace fretscribe
