#pragma once
// The printer's side of laying a track out (fingering/tab_lines.h): its line
// of columns, printed as each line ends, with the traces of the notes when
// debugging. Both ways of printing a track go through it, and differ only in
// what they put into a note's column.

#include <cstdint>
#include <optional>

#include "base/console.h"
#include "base/settings.h"
#include "fingering/nearest_hand.h"
#include "fingering/tab_lines.h"
#include "fingering/tunings.h"
#include "music/music_db.h"
#include "tablature/fretboard.h"
#include "tablature/printer_state.h"
#include "tablature/tabline.h"
#include "tablature/track_heading.h"

namespace fretscribe::layout {

inline TAB_NODE& current_column(PrinterState& printer)
{
    return printer.tab[static_cast<std::size_t>(printer.cursor.column)];
}

// The printer's line, as the layout's sheet.
struct PrintedLines {
    PrinterState& printer;
    const Settings& settings;
    const StringVectors& strings;
    Console& console;

    bool occupied() const { return current_column(printer).info != column_label::empty; }
    void put_label(std::int16_t label, char special) { insert_label(current_column(printer), label, special); }
    void moved() const {} // every column of the line is blank until laid out
    void start_line() { init_line(printer, settings); }
    void end_line() { eject_line(printer, settings, strings, console); }
    Output* trace() const { return settings.debug != 0 ? console.output_file : nullptr; }
};

// The printer's line for the classic fingering, whose hand starts each line
// afresh.
struct HandLines : PrintedLines {
    NearestHand& hand;

    void start_line()
    {
        PrintedLines::start_line();
        begin_line(hand);
    }
};

// The track's heading; with an octave, the line that says how far --octave
// moved its notes, with a tuning the line that names it, and with a capo
// the line that says its fret.
void print_heading(Output& out, const track_node& track, std::int64_t ptrack, const TrackHeading& heading,
                   std::optional<std::int16_t> capo);

// Prints a track that has notes: its heading, then its columns, which
// walk_notes() lays out into `lines`.
template <typename Lines, typename WalkNotes>
inline void lay_out_track(PrinterState& printer, const track_node& track, const Settings& settings, Console& console,
                          std::int64_t ptrack, const TrackHeading& heading, Lines& lines, WalkNotes walk_notes)
{
    print_heading(*console.output_file, track, ptrack, heading, settings.capo);
    tab_lines::lay_out_columns(printer.cursor, settings, lines, walk_notes);
}

// The track of db at index ptrack, after checking that it is there.
const track_node& stored_track(const MusicDb& db, Console& console, std::int64_t ptrack);

} // namespace fretscribe::layout
