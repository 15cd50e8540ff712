#pragma once
// How a track's notes fall into columns, bar columns and lines, whichever way
// the strings and frets are chosen: both printers lay a track out through
// these, and differ only in what they put into a note's column.

#include <cstdint>
#include <optional>

#include "base/console.h"
#include "base/settings.h"
#include "fingering/tunings.h"
#include "music/music_db.h"
#include "tablature/fretboard.h"
#include "tablature/printer_state.h"
#include "tablature/tabline.h"
#include "tablature/track_heading.h"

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

// Where a track's lines go: printed, with the traces of its notes when
// debugging...
struct PrintedLines {
    const StringVectors& strings;
    Console& console;

    Output* trace(const Settings& settings) const { return settings.debug != 0 ? console.output_file : nullptr; }
    void end_line(const PrinterState& printer, const Settings& settings) const
    {
        eject_line(printer, settings, strings, console);
    }
};

// ...or nowhere, when only where the notes fall is wanted: the hand still
// starts each line afresh.
struct UnprintedLines {
    Output* trace(const Settings&) const { return nullptr; }
    void end_line(const PrinterState&, const Settings&) const {}
};

// Moves to the next column; a full line is ended and the next one begun.
// Returns false when that started a new line.
template <typename Lines>
inline bool next_column(PrinterState& printer, const Settings& settings, const Lines& lines)
{
    printer.tab_pos = static_cast<std::int16_t>(printer.tab_pos + 1);
    if (printer.tab_pos != settings.tab_line_count) [[likely]]
        return true;
    lines.end_line(printer, settings);
    init_line(printer, settings);
    return false;
}

// The track's heading; with an octave, the line that says how far --octave
// moved its notes, with a tuning the line that names it, and with a capo
// the line that says its fret.
void print_heading(Output& out, const track_node& track, std::int64_t ptrack, const TrackHeading& heading,
                   std::optional<std::int16_t> capo);

// Takes one note of a track: a bar column first when a bar has passed, a new
// column unless the note sounds with the one before, then place(column) puts
// the note into its column.
template <typename Lines, typename Place>
inline void lay_out_note(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                         const Lines& lines, std::uint32_t division, std::int16_t note, std::int16_t channel,
                         char special, std::uint32_t dt, Place place)
{
    Output* const trace = lines.trace(settings);
    if (trace != nullptr) {
        trace->format<"Note = %d, DT = %ld.\n">(note, dt);
        trace->format<"current_ticks before: %ld.\n">(printer.current_ticks);
    }

    const std::uint32_t bar_length = 4U * division;
    const std::uint32_t ticks = printer.current_ticks + dt;
    if (bar_length != 0 && ticks >= bar_length) {
        // One bar column however many bars the gap spans; none before a track's first note.
        if (occupied(current_column(printer)) && next_column(printer, settings, lines))
            insert_label(printer, settings, strings, column_label::bar_line, special, channel);
        printer.current_ticks = ticks % bar_length;
    } else {
        printer.current_ticks = ticks;
    }
    if (trace != nullptr) trace->format<"current_ticks after: %ld.\n">(printer.current_ticks);

    // A note with no time before it joins the column of the notes before it: a chord.
    if (dt > 0 && occupied(current_column(printer))) next_column(printer, settings, lines);
    place(current_column(printer));
}

// Lays out a track that has notes: the opening margin, the columns
// walk_notes() lays out, and the closing margin.
template <typename Lines, typename WalkNotes>
inline void lay_out_columns(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                            const Lines& lines, WalkNotes walk_notes)
{
    init_line(printer, settings);
    printer.current_ticks = 0;
    insert_label(printer, settings, strings, column_label::track_start, ' ', -1);
    printer.tab_pos = 1;
    walk_notes();
    next_column(printer, settings, lines);
    insert_label(printer, settings, strings, column_label::track_end, ' ', -1);
    printer.tab_pos = static_cast<std::int16_t>(printer.tab_pos + 1);
    lines.end_line(printer, settings);
}

// Prints a track that has notes: its heading, then its columns.
template <typename WalkNotes>
inline void lay_out_track(PrinterState& printer, const track_node& track, const Settings& settings,
                          const StringVectors& strings, Console& console, std::int64_t ptrack,
                          const TrackHeading& heading, WalkNotes walk_notes)
{
    print_heading(*console.output_file, track, ptrack, heading, settings.capo);
    lay_out_columns(printer, settings, strings, PrintedLines{strings, console}, walk_notes);
}

// The track of db at index ptrack, after checking that it is there.
const track_node& stored_track(const MusicDb& db, Console& console, std::int64_t ptrack);

} // namespace fretscribe::layout
