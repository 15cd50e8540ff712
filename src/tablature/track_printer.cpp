#include "tablature/track_printer.h"

#include "driver/error.h"
#include "tablature/fretboard.h"
#include "tablature/tabline.h"

namespace fretscribe {

namespace {

TAB_NODE& current_column(PrinterState& printer) { return printer.tab[static_cast<std::size_t>(printer.tab_pos)]; }

bool occupied(const TAB_NODE& column) { return column.info != column_label::empty; }

void insert_label(PrinterState& printer, const Settings& settings, const StringVectors& strings, std::int16_t label,
                  char special, std::int16_t channel)
{
    insert_note(printer, settings, strings, current_column(printer), label, special, channel);
}

// Moves to the next column; a full line is printed and the next one begun.
// Returns false when that started a new line.
bool next_column(PrinterState& printer, const Settings& settings, const StringVectors& strings, Console& console)
{
    printer.tab_pos = static_cast<std::int16_t>(printer.tab_pos + 1);
    if (printer.tab_pos != settings.tab_line_count) [[likely]]
        return true;
    eject_line(printer, settings, strings, console);
    init_line(printer, settings);
    return false;
}

void print_heading(Output& out, const track_node& track, std::int64_t ptrack)
{
    out.format<"Track %d:\n">(ptrack + 1);
    if (!track.track_name.empty()) out.format<"Name: %s.\n">(track.track_name);
    if (!track.copyright_notice.empty()) out.format<"Copyright Notice: %s.\n">(track.copyright_notice);
    if (!track.text_event.empty()) out.format<"Text: %s.\n">(track.text_event);
    if (!track.instrument_name.empty()) out.format<"Instrument: %s.\n">(track.instrument_name);
}

} // namespace

[[gnu::noinline]] void print_track(PrinterState& printer, const MusicDb& db, const Settings& settings,
                                   const StringVectors& strings, Console& console, std::uint32_t division,
                                   std::int64_t ptrack)
{
    if (ptrack < 0 || static_cast<std::uint64_t>(ptrack) >= db.music_db.size()) end_error(console, "Invalid track.");
    const track_node& track = db.music_db[static_cast<std::size_t>(ptrack)];
    if (track.atoms.empty()) return;

    print_heading(*console.output_file, track, ptrack);
    init_line(printer, settings);
    printer.current_ticks = 0;
    insert_label(printer, settings, strings, column_label::track_start, ' ', -1);
    printer.tab_pos = 1;
    for (const stored_note note : track.atoms)
        add_line(printer, settings, strings, console, division, note.note, note.channel, note.special, note.dt);
    next_column(printer, settings, strings, console);
    insert_label(printer, settings, strings, column_label::track_end, ' ', -1);
    printer.tab_pos = static_cast<std::int16_t>(printer.tab_pos + 1);
    eject_line(printer, settings, strings, console);
}

std::int16_t add_line(PrinterState& printer, const Settings& settings, const StringVectors& strings, Console& console,
                      std::uint32_t division, std::int16_t note, std::int16_t channel, char special, std::uint32_t dt)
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
    insert_note(printer, settings, strings, current_column(printer), note, special, channel);
    return 1;
}

} // namespace fretscribe
