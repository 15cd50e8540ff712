#pragma once
// How a track's notes fall into columns, bar columns and lines, whichever way
// the strings and frets are chosen: both printers lay a track out through
// these, and differ only in what they put into a note's column.

#include <cstdint>

#include "base/console.h"
#include "base/settings.h"
#include "music/music_db.h"
#include "tablature/fretboard.h"
#include "tablature/printer_state.h"
#include "tablature/tabline.h"
#include "fingering/tunings.h"

namespace fretscribe::layout {

inline TAB_NODE& current_column(PrinterState& printer)
{
    return printer.tab[static_cast<std::size_t>(printer.tab_pos)];
}

inline bool occupied(const TAB_NODE& column) { return column.info != column_label::empty; }

inline void insert_label(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                         std::int16_t label, char special, std::int16_t channel)
{
    insert_note(printer, settings, strings, current_column(printer), label, special, channel);
}

// Moves to the next column; a full line is printed and the next one begun.
// Returns false when that started a new line.
inline bool next_column(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                        Console& console)
{
    printer.tab_pos = static_cast<std::int16_t>(printer.tab_pos + 1);
    if (printer.tab_pos != settings.tab_line_count) [[likely]]
        return true;
    eject_line(printer, settings, strings, console);
    init_line(printer, settings);
    return false;
}

void print_heading(Output& out, const track_node& track, std::int64_t ptrack);

// Takes one note of a track: a bar column first when a bar has passed, a new
// column unless the note sounds with the one before, then place(column) puts
// the note into its column.
template <typename Place>
inline void lay_out_note(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                         Console& console, std::uint32_t division, std::int16_t note, std::int16_t channel,
                         char special, std::uint32_t dt, Place place)
{
    Output& out = *console.output_file;
    const bool debug = settings.debug != 0;
    if (debug) {
        out.format<"Note = %d, DT = %ld.\n">(note, dt);
        out.format<"current_ticks before: %ld.\n">(printer.current_ticks);
    }

    const std::uint32_t bar_length = 4U * division;
    const std::uint32_t ticks = printer.current_ticks + dt;
    if (bar_length != 0 && ticks >= bar_length) {
        // One bar column however many bars the gap spans; none before a track's first note.
        if (occupied(current_column(printer)) && next_column(printer, settings, strings, console))
            insert_label(printer, settings, strings, column_label::bar_line, special, channel);
        printer.current_ticks = ticks % bar_length;
    } else {
        printer.current_ticks = ticks;
    }
    if (debug) out.format<"current_ticks after: %ld.\n">(printer.current_ticks);

    // A note with no time before it joins the column of the notes before it: a chord.
    if (dt > 0 && occupied(current_column(printer))) next_column(printer, settings, strings, console);
    place(current_column(printer));
}

// Prints a track that has notes: its heading, the opening margin, the columns
// walk_notes() lays out, and the closing margin.
template <typename WalkNotes>
inline void lay_out_track(PrinterState& printer, const track_node& track, const Settings& settings,
                          const StringVectors& strings, Console& console, std::int64_t ptrack, WalkNotes walk_notes)
{
    print_heading(*console.output_file, track, ptrack);
    init_line(printer, settings);
    printer.current_ticks = 0;
    insert_label(printer, settings, strings, column_label::track_start, ' ', -1);
    printer.tab_pos = 1;
    walk_notes();
    next_column(printer, settings, strings, console);
    insert_label(printer, settings, strings, column_label::track_end, ' ', -1);
    printer.tab_pos = static_cast<std::int16_t>(printer.tab_pos + 1);
    eject_line(printer, settings, strings, console);
}

// The track of db at index ptrack, after checking that it is there.
const track_node& stored_track(const MusicDb& db, Console& console, std::int64_t ptrack);

} // namespace fretscribe::layout
